/*
 * Writes the packer's output to a Windows handle through HandleBuffer, which gathers bytes in
 * pending_. On a flush, a console gets them converted by ConsoleText into UTF-16 pieces for
 * WriteConsoleW. Any other handle gets the bytes unchanged through WriteFile. ConsoleText keeps
 * state across flushes, so the destructor emits whatever it still holds.
 */
#include "winconsole.h"

#include <string>
#include <vector>

#include "consoletext.h"

namespace glimmora_pack {
namespace {

class HandleBuffer : public std::streambuf {
 public:
  HandleBuffer(HANDLE handle, bool buffered) : handle_(handle), console_(IsConsole(handle)), buffered_(buffered) {}
  ~HandleBuffer() override {
    sync();
    if (!console_) return;
    std::vector<ConsoleText::Piece> rest;
    text_.Finish(rest);
    Show(rest);
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }

  std::streamsize xsputn(const char* data, std::streamsize size) override {
    pending_.append(data, static_cast<size_t>(size));
    // Example: a buffered console stream keeps "50%" pending and flushes once a write adds '\n',
    // while an unbuffered stream flushes on every write.
    const bool due = !buffered_ || pending_.size() >= kBufferSize ||
                     (console_ && pending_.find('\n') != std::string::npos);
    return !due || Flush() ? size : 0;
  }

  int sync() override { return Flush() ? 0 : -1; }

 private:
  static constexpr size_t kBufferSize = 1 << 16;

  bool Flush() {
    if (pending_.empty()) return true;
    bool written = true;
    if (console_) {
      std::vector<ConsoleText::Piece> pieces;
      text_.Put(pending_.data(), pending_.size(), pieces);
      written = Show(pieces);
    } else {
      // Requiring put > 0 makes a write that reports zero bytes end the loop instead of spinning
      // forever.
      for (size_t done = 0; written && done < pending_.size();) {
        DWORD put = 0;
        written = ::WriteFile(handle_, pending_.data() + done, static_cast<DWORD>(pending_.size() - done), &put,
                              nullptr) &&
                  put > 0;
        done += put;
      }
    }
    pending_.clear();
    return written;
  }

  bool Show(const std::vector<ConsoleText::Piece>& pieces) {
    for (const ConsoleText::Piece& piece : pieces) {
      if (piece.kind == ConsoleText::Piece::Kind::kEraseToEndOfLine) {
        EraseToEndOfLine();
        continue;
      }
      const auto* text = reinterpret_cast<const wchar_t*>(piece.text.data());
      for (size_t done = 0; done < piece.text.size();) {
        DWORD put = 0;
        // Console text goes out in pieces of at most 16384 UTF-16 units, and each piece starts
        // after however many units the console accepted.
        const auto want = static_cast<DWORD>(std::min<size_t>(piece.text.size() - done, 16384));
        if (!::WriteConsoleW(handle_, text + done, want, &put, nullptr) || put == 0) return false;
        done += put;
      }
    }
    return true;
  }

  // Blanks from the cursor to the end of its line; the cursor stays.
  void EraseToEndOfLine() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(handle_, &info)) return;
    const SHORT width = info.dwSize.X;
    // Example: with width 80 and the cursor at column 30, 50 cells are blanked; a cursor at or
    // past the width blanks nothing.
    if (info.dwCursorPosition.X >= width) return;
    DWORD blanked = 0;
    ::FillConsoleOutputCharacterW(handle_, L' ', static_cast<DWORD>(width - info.dwCursorPosition.X),
                                  info.dwCursorPosition, &blanked);
  }

  HANDLE handle_;
  bool console_;
  bool buffered_;
  std::string pending_;
  ConsoleText text_;
};

}  // namespace

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  // GetConsoleMode succeeds only on console handles, so files and pipes report false.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != FALSE;
}

HandleStream::HandleStream(HANDLE handle, bool buffered)
    : std::ostream(nullptr), buffer_(std::make_unique<HandleBuffer>(handle, buffered)) {
  // Set here because the ostream base is built before buffer_ exists.
  rdbuf(buffer_.get());
}

HandleStream::~HandleStream() {
  flush();
  // Detached before buffer_ is destroyed, so the stream never points at a freed buffer.
  rdbuf(nullptr);
}

}  // namespace glimmora_pack
