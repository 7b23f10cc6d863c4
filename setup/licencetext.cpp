/*
 * Turns a stored licence resource into the text the licence page shows, and works out how a
 * laid-out text of a given height is cut into printed pages of whole lines.
 */
#include "setup/licencetext.h"

#include <algorithm>

#include "setup/packedresource.h"

std::u16string LicenceTextFromResource(const void* bytes, size_t size) {
  const std::optional<std::vector<uint8_t>> file = UnpackResource(bytes, size);
  if (!file) return {};
  const size_t units = file->size() / 2;
  if (units == 0) return {};
  // An odd trailing byte is ignored and the last code unit left out: 6 bytes give 3 units and a
  // text of 2.
  std::u16string text(units - 1, u'\0');
  // Copied byte-wise: the file is little-endian whatever the machine.
  const uint8_t* from = file->data();
  for (size_t i = 0; i + 1 < units; ++i) text[i] = static_cast<char16_t>(from[2 * i] | (from[2 * i + 1] << 8));
  return text;
}

PrintLayout LayoutPrintedText(int total_height, int page_height, int line_height) {
  PrintLayout layout{};
  line_height = std::max(line_height, 1);
  layout.lines_per_page = std::max(page_height / line_height, 1);
  layout.page_step = layout.lines_per_page * line_height;
  total_height = std::max(total_height, 0);
  layout.pages = std::max((total_height + layout.page_step - 1) / layout.page_step, 1);
  return layout;
}
