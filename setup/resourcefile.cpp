/*
 * Finds, loads and locks a module's resource, then passes its bytes and size to the unpacker,
 * writing the id to the debug output when the packed form is damaged.
 */
#include "setup/resourcefile.h"

#include <string>

#include "platform/diag.h"
#include "platform/text.h"
#include "setup/packedresource.h"

std::optional<std::vector<uint8_t>> ResourceFileBytes(HMODULE module, UINT id, const wchar_t* type) {
  // A loaded resource belongs to its module; nothing here is released.
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
  HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  // A failure at any step leaves this null and gives nothing, not an empty file.
  if (bytes == nullptr) return std::nullopt;
  std::optional<std::vector<uint8_t>> file = UnpackResource(bytes, ::SizeofResource(module, found));
  if (!file) platform::DebugOutput(u"Damaged packed resource " + platform::FromUtf8(std::to_string(id)));
  return file;
}
