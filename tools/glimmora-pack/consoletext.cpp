#include "consoletext.h"

#include "platform/text.h"

namespace glimmora_pack {
namespace {

constexpr char kErase[] = "\x1b[K";
constexpr size_t kEraseSize = sizeof kErase - 1;

// Where the last whole character of `bytes` ends: before a lead byte whose
// continuation bytes have not all come yet.
size_t WholeCharactersEnd(const std::string& bytes) {
  const size_t size = bytes.size();
  for (size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return back < length ? size - back : size;
  }
  return size;
}

}  // namespace

void ConsoleText::AddText(std::u16string text, std::vector<Piece>& out) {
  if (text.empty()) return;
  if (!out.empty() && out.back().kind == Piece::Kind::kText) {
    out.back().text += text;
  } else {
    out.push_back({Piece::Kind::kText, std::move(text)});
  }
}

void ConsoleText::Put(const char* data, size_t size, std::vector<Piece>& out) {
  pending_.append(data, size);
  Decode(out);
}

void ConsoleText::Decode(std::vector<Piece>& out) {
  size_t text_start = 0;
  for (size_t escape = pending_.find('\x1b'); escape != std::string::npos;
       escape = pending_.find('\x1b', escape + 1)) {
    const std::string next = pending_.substr(escape, kEraseSize);
    if (next == kErase) {
      AddText(platform::FromUtf8(pending_.substr(text_start, escape - text_start)), out);
      out.push_back({Piece::Kind::kEraseToEndOfLine, {}});
      text_start = escape + kEraseSize;
    } else if (next.size() < kEraseSize && next == std::string(kErase, next.size())) {
      // The control's start, its rest still to come.
      AddText(platform::FromUtf8(pending_.substr(text_start, escape - text_start)), out);
      pending_.erase(0, escape);
      return;
    }
    // Any other escape character is shown as the text it is.
  }
  pending_.erase(0, text_start);
  const size_t end = WholeCharactersEnd(pending_);
  AddText(platform::FromUtf8(pending_.substr(0, end)), out);
  pending_.erase(0, end);
}

void ConsoleText::Finish(std::vector<Piece>& out) {
  AddText(platform::FromUtf8(pending_), out);
  pending_.clear();
}

}  // namespace glimmora_pack
