// Drive paths walked one name at a time from the root, never through a
// link: what SetPosixConfinement promises, on Windows. Each folder on the
// way stays open, without delete sharing, until the call is done, so it can
// be neither renamed nor replaced by a link in between.
//
// A link is told by its handle (opened as the link itself) and also by its
// path's attributes: Wine reports a Unix symbolic link as a reparse point
// but opens what it points to even when asked for the link itself.
#include <utility>

#include "platform/diag.h"
#include "platform/file.h"
#include "platform/standin_win32_internal.h"
#include "platform/win32_internal.h"

namespace platform::standin_win32 {
namespace {

// The folder that holds the last name of a path, held open with every
// folder above it, and that name.
struct Place {
  std::vector<Handle> held;
  std::u16string folder;
  std::u16string name;

  std::u16string Full() const { return folder + u'\\' + name; }
};

bool IsLink(HANDLE handle, const std::u16string& host) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return true;
  }
  return IsLinkAt(host);
}

// Opens one level of the walk as a folder, the link itself if it is one.
// Listing access takes part in sharing, so that without FILE_SHARE_DELETE
// nobody may rename or remove the folder while it is held.
bool HoldFolder(const std::u16string& host, bool last, Handle& out) {
  Handle folder(::CreateFileW(win32::Wide(host), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!folder.valid()) {
    const DWORD error = ::GetLastError();
    if (IsLinkAt(host)) {
      SetLastError(kErrorStoppedOnSymlink);
    } else {
      SetLastError(error == ERROR_FILE_NOT_FOUND && !last ? static_cast<DWORD>(kErrorPathNotFound) : error);
    }
    return false;
  }
  if (IsLink(folder.get(), host)) {
    SetLastError(kErrorStoppedOnSymlink);
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(folder.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    SetLastError(kErrorPathNotFound);  // a file where a folder should be
    return false;
  }
  out = std::move(folder);
  return true;
}

// Walks to the folder holding the path's last name. With `make`, missing
// levels are made on the way (the drive itself always is: on Windows it
// exists).
bool Walk(const std::u16string& path, bool make, Place& place) {
  std::vector<std::u16string> names;
  if (!SplitDrivePath(path, names)) return false;
  std::u16string at = Root();
  if (!MakeHostFolders(at)) {
    SetLastError(kErrorPathNotFound);
    return false;
  }
  // The root itself is where the caller put it, links and all.
  Handle root(::CreateFileW(win32::Wide(at), FILE_LIST_DIRECTORY | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!root.valid()) return false;
  place.held.push_back(std::move(root));
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    at += u'\\' + names[i];
    if (i == 0 || make) ::CreateDirectoryW(win32::Wide(at), nullptr);  // an existing level is fine
    Handle level;
    if (!HoldFolder(at, false, level)) return false;
    place.held.push_back(std::move(level));
  }
  place.folder = at;
  place.name = names.back();
  return true;
}

}  // namespace

Handle OpenConfined(const std::u16string& path, DWORD access, DWORD share, DWORD disposition) {
  Place place;
  if (!Walk(path, false, place)) return Handle();
  const std::u16string full = place.Full();
  if (IsLinkAt(full)) {
    SetLastError(kErrorStoppedOnSymlink);
    return Handle();
  }
  const auto open = [&](DWORD how) {
    return Handle(::CreateFileW(win32::Wide(full), access, share, nullptr, how,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  };
  // "Open or create" is made "create new, else open what is there": Wine
  // shows no link that points to nothing, and would create its target,
  // wherever that is; a new file is never made through a link, and opening
  // a link to nothing finds nothing.
  Handle file;
  if (disposition == OPEN_ALWAYS) {
    file = open(CREATE_NEW);
    const DWORD error = ::GetLastError();
    if (!file.valid() && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)) file = open(OPEN_EXISTING);
  } else {
    file = open(disposition);
  }
  if (!file.valid()) return file;
  if (IsLink(file.get(), full)) {
    SetLastError(kErrorStoppedOnSymlink);
    return Handle();
  }
  return file;
}

bool MakeConfinedFolder(const std::u16string& path) {
  Place place;
  if (!Walk(path, false, place)) {
    // A missing parent is "path not found" for folders, as CreateFolder says.
    if (LastError() == kErrorFileNotFound) SetLastError(kErrorPathNotFound);
    return false;
  }
  if (::CreateDirectoryW(win32::Wide(place.Full()), nullptr)) return true;
  // A link where the folder should be takes the name as much as a file does.
  if (IsLinkAt(place.Full())) SetLastError(kErrorAlreadyExists);
  return false;
}

bool MakeConfinedFolders(const std::u16string& path) {
  Place place;
  if (!Walk(path, true, place)) return false;
  ::CreateDirectoryW(win32::Wide(place.Full()), nullptr);
  const DWORD attributes = ::GetFileAttributesW(win32::Wide(place.Full()));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

DWORD ConfinedAttributes(const std::u16string& path) {
  Place place;
  if (!Walk(path, false, place)) return INVALID_FILE_ATTRIBUTES;
  return ::GetFileAttributesW(win32::Wide(place.Full()));
}

bool RemoveConfined(const std::u16string& path, bool folder) {
  Place place;
  if (!Walk(path, false, place)) return false;
  const std::u16string full = place.Full();
  // A link to a folder goes as a folder does, whichever was asked: the
  // link itself is removed, never what it points to.
  const DWORD attributes = ::GetFileAttributesW(win32::Wide(full));
  const bool as_folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                         (folder || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
  if (!folder && attributes != INVALID_FILE_ATTRIBUTES && !as_folder &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    SetLastError(kErrorAccessDenied);  // a real folder is not removed as a file
    return false;
  }
  return as_folder ? ::RemoveDirectoryW(win32::Wide(full)) != FALSE : ::DeleteFileW(win32::Wide(full)) != FALSE;
}

bool RenameConfined(const std::u16string& from, const std::u16string& to) {
  Place source, target;
  if (!Walk(from, false, source) || !Walk(to, false, target)) return false;
  return ::MoveFileExW(win32::Wide(source.Full()), win32::Wide(target.Full()), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

}  // namespace platform::standin_win32
