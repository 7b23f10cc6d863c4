// Temporary files and the program's own path on a POSIX system; the
// stand-in machine's well-known folders are in folders_standin.cpp.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

#include "platform/diag.h"
#include "platform/file.h"
#include "platform/posix_internal.h"
#include "platform/text.h"

namespace platform {
namespace {

std::atomic<unsigned> temp_counter{0};

}  // namespace

std::u16string TempFileName(const std::u16string& folder, const std::u16string& prefix) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string base = folder;
  if (!base.empty() && base.back() != u'\\' && base.back() != u'/') base += u'\\';
  // Windows uses only the first three characters of the prefix.
  base += prefix.substr(0, 3);
  const auto seed = static_cast<unsigned>(::getpid()) * 2654435761u +
                    static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
  const unsigned start = seed + temp_counter.fetch_add(1);
  for (unsigned attempt = 0; attempt < 0x10000u; ++attempt) {
    const unsigned number = (start + attempt) & 0xFFFFu;
    if (number == 0) continue;  // Windows never hands out 0000
    std::u16string name = base;
    for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(number >> shift) & 0xFu];
    name += u".tmp";
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    const bool confined = posix::Confined();
    if (confined && !posix::IsDriveRooted(name)) {
      SetLastError(kErrorAccessDenied);  // while confined only drive paths are written
      return {};
    }
    const std::string host = confined ? std::string() : posix::UsablePath(name);
    const int fd = confined ? posix::OpenConfined(name, flags) : ::open(host.c_str(), flags, 0666);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (confined && LastError() != kErrorAlreadyExists) return {};
    if (!confined && errno != EEXIST) {
      SetLastError(posix::OpenErrorFromErrno(errno, host));
      return {};
    }
  }
  SetLastError(kErrorFileExists);
  return {};
}

std::u16string ModulePath() {
  std::string target(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", &target[0], target.size());
  if (length <= 0) {
    SetLastError(posix::ErrorFromErrno(errno));
    return {};
  }
  target.resize(static_cast<size_t>(length));
  return FromUtf8(target);
}

}  // namespace platform
