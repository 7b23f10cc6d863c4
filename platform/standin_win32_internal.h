// Helpers shared by the files of the Windows packer's stand-in backend
// (*_standin_win32.cpp); not part of the interface.
//
// The packer works on a stand-in machine on Windows as it does on Linux: a
// drive path ("C:\Program Files\x") is a place below a root folder
// ("<root>\C\Program Files\x"), never the real drive. The packer's own
// files, which it hands in by their host paths, are told apart by their
// form: it gives them in the long form ("\\?\D:\work\setup.exe",
// "\\?\UNC\server\share\x"), which no drive path has, and which also lifts
// the 260-character limit of the plain form.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace platform::standin_win32 {

// The root's host path in the long form, without a trailing backslash.
std::u16string Root();
bool Confined();

bool IsSeparator(char16_t c);
// "X:\" or "X:/" at the start, or a bare "X:".
bool IsDriveRooted(const std::u16string& path);

// The drive letter (upper case) and every name of a drive path. A trailing
// separator adds no name; an empty name, "." and ".." are refused
// (kErrorInvalidName): in the long form the system would take them as
// names, and they must never lead out of a folder. So is a NUL, and a
// colon, which names a file's stream.
bool SplitDrivePath(const std::u16string& path, std::vector<std::u16string>& names);

// The long form of a full plain path ("D:\x" is "\\?\D:\x", "\\server\share"
// is "\\?\UNC\server\share"); one in the long form already stays as it is.
std::u16string LongForm(const std::u16string& path);

// The host path a path stands for: a drive path below the root, anything
// else unchanged. Empty, with the error set, for a drive path
// SplitDrivePath refuses.
std::u16string Mapped(const std::u16string& path);

// Makes every missing folder of a host path (mkdir -p). True when it is a
// folder afterwards.
bool MakeHostFolders(const std::u16string& host);

// True when the entry itself is a link of any kind (a reparse point:
// symbolic link, junction, mount point).
bool IsLinkAt(const std::u16string& host);

// An open handle, closed when it goes.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Reset(); }
  Handle(Handle&& other) noexcept : handle_(other.Release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = other.Release();
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  void Reset() {
    if (valid()) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// While confined, every drive path goes through these: walked from the root
// one name at a time, never through a link, each folder on the way held
// open so that nobody can swap it for a link until the call is done.
//
// Opens the drive path's file with CreateFileW's access, sharing and
// disposition; a link in its place fails with kErrorStoppedOnSymlink.
Handle OpenConfined(const std::u16string& path, DWORD access, DWORD share, DWORD disposition);
bool MakeConfinedFolder(const std::u16string& path);
bool MakeConfinedFolders(const std::u16string& path);
// The attributes of the entry itself (a link's own), or
// INVALID_FILE_ATTRIBUTES when it is not there or cannot be reached.
DWORD ConfinedAttributes(const std::u16string& path);
bool RemoveConfined(const std::u16string& path, bool folder);
bool RenameConfined(const std::u16string& from, const std::u16string& to);

}  // namespace platform::standin_win32
