// Files and folders of the Windows packer's stand-in machine: drive paths
// below the root (confined while the packer extracts), the packer's own
// files by their host paths. Behaves as the POSIX backend does: the same
// refusals, and nothing recorded on the real machine.
#include "platform/confine_posix.h"
#include "platform/diag.h"
#include "platform/file.h"
#include "platform/standin_win32_internal.h"
#include "platform/win32_internal.h"

namespace platform {
namespace {

namespace sw = standin_win32;

bool IsFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A link counts as an entry of its own, never as the folder it may point
// to, as lstat(2) sees it on the POSIX backend.
DWORD Attributes(const std::u16string& path) {
  if (sw::Confined() && sw::IsDriveRooted(path)) return sw::ConfinedAttributes(path);
  const std::u16string host = sw::Mapped(path);
  return host.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(win32::Wide(host));
}

bool IsRealFolder(DWORD attributes) {
  return IsFolder(attributes) && (!sw::Confined() || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0);
}

// The host path of a drive path with its drive's folder made first, since
// on Windows the drive always exists; other paths unchanged.
std::u16string Usable(const std::u16string& path) {
  const std::u16string host = sw::Mapped(path);
  if (!host.empty() && sw::IsDriveRooted(path)) sw::MakeHostFolders(sw::Mapped(path.substr(0, 2)));
  return host;
}

// While confined only drive paths are written or removed.
bool RefusedWhileConfined(const std::u16string& path) {
  if (!sw::Confined() || sw::IsDriveRooted(path)) return false;
  SetLastError(kErrorAccessDenied);
  return true;
}

}  // namespace

File File::Open(const std::u16string& path, OpenMode mode) {
  DWORD access = GENERIC_READ;
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  DWORD disposition = OPEN_EXISTING;
  switch (mode) {
    case OpenMode::kReadShared: break;
    // Opened without truncating: a file someone holds without sharing must
    // survive the refused open, and a refused target must not lose its
    // bytes. It is cut once it is known to be one this backend may write.
    case OpenMode::kCreateTruncate:
      access = GENERIC_WRITE;
      share = FILE_SHARE_READ | FILE_SHARE_WRITE;
      disposition = OPEN_ALWAYS;
      break;
    case OpenMode::kAppendAlways:
      access = GENERIC_WRITE;
      share = 0;
      disposition = OPEN_ALWAYS;
      break;
  }
  const bool writes = mode != OpenMode::kReadShared;
  File file;
  sw::Handle handle;
  if (sw::Confined() && sw::IsDriveRooted(path)) {
    handle = sw::OpenConfined(path, access, share, disposition);
  } else if (writes && RefusedWhileConfined(path)) {
    return file;
  } else {
    const std::u16string host = Usable(path);
    if (host.empty()) return file;
    handle = sw::Handle(::CreateFileW(win32::Wide(host), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                                      nullptr));
  }
  if (!handle.valid()) return file;

  // What is read must be a file: a pipe or a device in a source's place
  // would block or never end. Output may go to a device (NUL), never into
  // a pipe; while confined only into a file, and not into one that has a
  // second hard link, which could be the way to a file outside.
  const DWORD type = ::GetFileType(handle.get());
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = type == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle.get(), &info);
  const bool refused = (disk && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) ||
                       (!writes && !disk) || type == FILE_TYPE_PIPE ||
                       (sw::Confined() && writes && (!disk || info.nNumberOfLinks > 1));
  if (refused) {
    SetLastError(kErrorAccessDenied);
    return file;
  }
  const bool truncate = mode == OpenMode::kCreateTruncate && disk && (info.nFileSizeHigh != 0 || info.nFileSizeLow != 0);
  LARGE_INTEGER zero{};
  if ((truncate && (!::SetFilePointerEx(handle.get(), zero, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle.get()))) ||
      (mode == OpenMode::kAppendAlways && !::SetFilePointerEx(handle.get(), zero, nullptr, FILE_END))) {
    return file;
  }
  file.handle_ = reinterpret_cast<intptr_t>(handle.Release());
  // OPEN_ALWAYS reports an existing file as an error code even on success.
  SetLastError(kErrorSuccess);
  return file;
}

bool CreateFolder(const std::u16string& path) {
  if (sw::Confined() && sw::IsDriveRooted(path)) return sw::MakeConfinedFolder(path);
  if (RefusedWhileConfined(path)) return false;
  const std::u16string host = Usable(path);
  if (host.empty()) return false;
  if (::CreateDirectoryW(win32::Wide(host), nullptr)) return true;
  // A missing parent is "path not found" for folders, never "file not found".
  if (::GetLastError() == ERROR_FILE_NOT_FOUND) SetLastError(kErrorPathNotFound);
  return false;
}

bool FolderExists(const std::u16string& path) { return IsRealFolder(Attributes(path)); }

bool FileExists(const std::u16string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !IsRealFolder(attributes);
}

bool RemoveFile(const std::u16string& path) {
  if (sw::Confined() && sw::IsDriveRooted(path)) return sw::RemoveConfined(path, false);
  if (RefusedWhileConfined(path)) return false;
  const std::u16string host = sw::Mapped(path);
  return !host.empty() && ::DeleteFileW(win32::Wide(host)) != FALSE;
}

bool FileModifiedAfterCreation(const std::u16string& path) {
  const std::u16string host = sw::Mapped(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (host.empty() || !::GetFileAttributesExW(win32::Wide(host), GetFileExInfoStandard, &data)) return false;
  const auto ticks = [](FILETIME t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  constexpr uint64_t kSlack = 2ull * 10000000;  // two seconds in 100 ns units
  return ticks(data.ftLastWriteTime) > ticks(data.ftCreationTime) + kSlack;
}

bool RemoveFolder(const std::u16string& path) {
  if (sw::Confined() && sw::IsDriveRooted(path)) return sw::RemoveConfined(path, true);
  if (RefusedWhileConfined(path)) return false;
  const std::u16string host = sw::Mapped(path);
  return !host.empty() && ::RemoveDirectoryW(win32::Wide(host)) != FALSE;
}

bool MoveFileOver(const std::u16string& from, const std::u16string& to) {
  if (sw::Confined()) {
    if (sw::IsDriveRooted(from) && sw::IsDriveRooted(to)) return sw::RenameConfined(from, to);
    SetLastError(kErrorAccessDenied);
    return false;
  }
  const std::u16string source = Usable(from), target = Usable(to);
  return !source.empty() && !target.empty() &&
         ::MoveFileExW(win32::Wide(source), win32::Wide(target), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

// The stand-in machine restarts never: the request is only recorded, and
// the real machine's list of removals at the next start is left alone.
std::vector<std::u16string>& PosixRemovalsAtRestart() {
  static std::vector<std::u16string> paths;
  return paths;
}

bool RemoveFileAtRestart(const std::u16string& path) {
  PosixRemovalsAtRestart().push_back(path);
  return true;
}

}  // namespace platform
