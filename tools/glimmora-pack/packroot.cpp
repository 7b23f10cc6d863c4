/*
 * Confines the platform layer's POSIX root to a private host folder for one object's lifetime, and
 * turns Windows drive paths into host paths under a chosen folder. PrivateRoot remembers the root
 * in force, points it at a fresh private folder, and Redirect can move it elsewhere with
 * confinement on; its destructor undoes both and deletes the folder. DrivePlace expects a path
 * that WhyNoDrivePlace has accepted.
 */
#include "packroot.h"

#include <algorithm>

#include "build/packageformat.h"
#include "hostfs.h"
#include "packconsole.h"
#include "platform/confine_posix.h"
#include "platform/file.h"
#include "platform/text.h"

namespace glimmora_pack {
namespace {

// The root in force, read back through where the drive C: lies.
std::string CurrentRoot() {
  const std::string drive = platform::HostPath(u"C:\\");
  // For a host path of "/tmp/r/C/" this leaves "/tmp/r".
  return drive.substr(0, drive.size() - 3);  // without "/C/"
}

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// The platform layer's name of a folder of the host; on Linux a name that
// is not UTF-8 is given as the bytes it is.
std::string CoreFolder(const std::filesystem::path& folder) {
  const std::optional<std::u16string> path = hostfs::CorePath(folder);
  return path ? platform::ToUtf8(*path) : folder.string();
}

}  // namespace

PrivateRoot::PrivateRoot() : previous_(CurrentRoot()) {
  folder_ = hostfs::MakePrivateFolder("glimmora-pack-", error_);
  // When the folder cannot be made, the root stays as it was and error_ is left for the caller to
  // report.
  if (!folder_.empty()) platform::SetPosixRoot(CoreFolder(folder_));
}

PrivateRoot::~PrivateRoot() {
  // Confinement is dropped before the old root returns, whether or not Redirect ran.
  platform::SetPosixConfinement(false);
  platform::SetPosixRoot(previous_);
  if (!folder_.empty()) hostfs::RemoveTree(folder_);
}

void PrivateRoot::Redirect(const std::filesystem::path& folder) {
  platform::SetPosixRoot(CoreFolder(folder));
  platform::SetPosixConfinement(true);
}

std::string WhyNoDrivePlace(const std::u16string& path) {
  if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') return "it names a network share, not a drive";
  if (path.size() < 3 || !IsDriveLetter(path[0]) || path[1] != u':' || path[2] != u'\\') {
    return "it does not start at a drive (\"X:\\\")";
  }
  size_t start = 3;
  while (start < path.size()) {
    // With no further backslash, find gives npos, so the last name runs to the end of the path.
    const size_t end = std::min(path.find(u'\\', start), path.size());
    const std::u16string name = path.substr(start, end - start);
    if (name == u"..") return "it leads up out of its folder with \"..\"";
    if (!IsSafeEntryName(name)) return "\"" + Printable(name) + "\" in it cannot be a file or folder name";
    start = end + 1;
  }
  return {};
}

std::filesystem::path DrivePlace(const std::filesystem::path& dest, const std::u16string& path) {
  // Clearing bit 0x20 uppercases an ASCII letter: 'c' (0x63) becomes 'C' (0x43), while 'C' stays
  // as it is.
  std::filesystem::path place = dest / std::string(1, static_cast<char>(path[0] & ~0x20));
  size_t start = 3;
  while (start < path.size()) {
    const size_t end = std::min(path.find(u'\\', start), path.size());
    place /= std::filesystem::u8path(platform::ToUtf8(path.substr(start, end - start)));
    start = end + 1;
  }
  return place;
}

}  // namespace glimmora_pack
