// Temporary files and the program's own path for the Windows packer's
// stand-in machine; its well-known folders are in folders_standin.cpp.
#include <atomic>
#include <vector>

#include "platform/diag.h"
#include "platform/file.h"
#include "platform/standin_win32_internal.h"
#include "platform/win32_internal.h"

namespace platform {
namespace {

namespace sw = standin_win32;

std::atomic<unsigned> temp_counter{0};

// A new empty file, never one that is there already.
bool CreateNew(const std::u16string& name) {
  const DWORD access = GENERIC_WRITE, share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  if (sw::Confined()) {
    if (!sw::IsDriveRooted(name)) {
      SetLastError(kErrorAccessDenied);  // while confined only drive paths are written
      return false;
    }
    return sw::OpenConfined(name, access, share, CREATE_NEW).valid();
  }
  const std::u16string host = sw::Mapped(name);
  if (host.empty()) return false;
  if (sw::IsDriveRooted(name)) sw::MakeHostFolders(sw::Mapped(name.substr(0, 2)));
  return sw::Handle(::CreateFileW(win32::Wide(host), access, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr))
      .valid();
}

}  // namespace

// The same names as the POSIX backend and GetTempFileNameW make, found the
// same way; GetTempFileNameW itself takes no path longer than MAX_PATH.
std::u16string TempFileName(const std::u16string& folder, const std::u16string& prefix) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string base = folder;
  if (!base.empty() && base.back() != u'\\' && base.back() != u'/') base += u'\\';
  base += prefix.substr(0, 3);
  const unsigned start = static_cast<unsigned>(::GetCurrentProcessId()) * 2654435761u +
                         static_cast<unsigned>(::GetTickCount()) + temp_counter.fetch_add(1);
  for (unsigned attempt = 0; attempt < 0x10000u; ++attempt) {
    const unsigned number = (start + attempt) & 0xFFFFu;
    if (number == 0) continue;  // Windows never hands out 0000
    std::u16string name = base;
    for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(number >> shift) & 0xFu];
    name += u".tmp";
    if (CreateNew(name)) return name;
    const uint32_t error = LastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return {};
  }
  SetLastError(kErrorFileExists);
  return {};
}

// In the long form, as every host path of this backend is: the plain form
// would be taken for a drive of the stand-in machine.
std::u16string ModulePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return sw::LongForm(win32::FromWide(buffer.data(), length));
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform
