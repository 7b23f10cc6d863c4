// Standard output and error of the Windows packer: its UTF-8 text goes to a
// console as UTF-16 (see consoletext.h), to a file or a pipe as the UTF-8
// bytes themselves, as the Linux packer writes them.
#pragma once

#include <windows.h>

#include <memory>
#include <ostream>
#include <streambuf>

namespace glimmora_pack {

// True when `handle` is a console, where the progress line is redrawn in
// place.
bool IsConsole(HANDLE handle);

class HandleStream : public std::ostream {
 public:
  // `buffered`: collected until a line ends on a console, else until the
  // buffer is full or flushed; otherwise each write goes out at once.
  HandleStream(HANDLE handle, bool buffered);
  ~HandleStream() override;
  HandleStream(const HandleStream&) = delete;
  HandleStream& operator=(const HandleStream&) = delete;

 private:
  std::unique_ptr<std::streambuf> buffer_;
};

}  // namespace glimmora_pack
