// The Windows packer's stand-in machine: its drives live below a root
// folder, as the POSIX backend lays them (see standin_win32_internal.h).
#include <atomic>
#include <mutex>

#include "platform/confine_posix.h"
#include "platform/diag.h"
#include "platform/file.h"
#include "platform/standin_internal.h"
#include "platform/standin_win32_internal.h"
#include "platform/text.h"
#include "platform/win32_internal.h"

namespace platform {
namespace {

// Root and SetPosixRoot both take this lock, so a root set on one thread is read whole on another.
std::mutex root_mutex;
std::u16string root_folder;  // empty until set or first used
std::atomic<bool> confined{false};

bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Where the first name a folder can be made for starts: after the drive or
// the share, in either form.
size_t FirstMakeableName(const std::u16string& host) {
  // Given where the server name starts, skips the server and share names: for "\\server\share\x"
  // with server at 2, the share's backslash is at 8, the next at 14, so 15 is returned and "x" is
  // the first name made.
  const auto after_share = [&host](size_t server) {
    const size_t share = host.find(u'\\', server);
    if (share == std::u16string::npos) return host.size();
    const size_t end = host.find(u'\\', share + 1);
    return end == std::u16string::npos ? host.size() : end + 1;
  };
  // "\\?\UNC\" is eight characters long, so the server name starts at 8.
  if (host.rfind(u"\\\\?\\UNC\\", 0) == 0) return after_share(8);
  // "\\?\D:\" is seven characters, so names start at 7.
  if (host.rfind(u"\\\\?\\", 0) == 0 && host.size() >= 7 && IsLetter(host[4]) && host[5] == u':') return 7;
  if (host.rfind(u"\\\\", 0) == 0) return after_share(2);
  if (host.size() >= 3 && IsLetter(host[0]) && host[1] == u':') return 3;
  return 0;
}

std::u16string DefaultRoot() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
  // GetTempPathW gives 0 on failure and more than MAX_PATH when the path did not fit; either way
  // "C:\" is used instead.
  std::u16string temp = length == 0 || length > MAX_PATH ? u"C:\\" : win32::FromWide(buffer, length);
  if (temp.back() != u'\\') temp += u'\\';
  return standin_win32::LongForm(temp) + u"glimmora-root";
}

}  // namespace

namespace standin_win32 {

std::u16string Root() {
  std::lock_guard<std::mutex> lock(root_mutex);
  if (root_folder.empty()) root_folder = DefaultRoot();
  return root_folder;
}

bool Confined() { return confined.load(); }

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDriveRooted(const std::u16string& path) {
  if (path.size() < 2 || path[1] != u':' || !IsLetter(path[0])) return false;
  return path.size() == 2 || IsSeparator(path[2]);
}

bool SplitDrivePath(const std::u16string& path, std::vector<std::u16string>& names) {
  // Clearing bit 0x20 upper-cases the letter ('c' 0x63 becomes 'C' 0x43); callers first check
  // IsDriveRooted, so path[0] is a letter. Names start at 3, after "X:\"; a bare "X:" has none.
  names.assign(1, std::u16string(1, static_cast<char16_t>(path[0] & ~0x20)));
  size_t start = 3;
  while (start < path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::u16string name = path.substr(start, end - start);
    if (name.empty() && end == path.size()) break;
    // A colon would name a stream of a file rather than a file.
    const bool stray = name.find(u':') != std::u16string::npos || name.find(u'\0') != std::u16string::npos;
    // An empty name here comes from doubled separators, as in "C:\a\\b".
    if (name.empty() || name == u"." || name == u".." || stray) {
      SetLastError(kErrorInvalidName);
      return false;
    }
    names.push_back(name);
    start = end + 1;
  }
  return true;
}

std::u16string LongForm(const std::u16string& path) {
  if (path.rfind(u"\\\\?\\", 0) == 0 || path.rfind(u"\\\\.\\", 0) == 0) return path;
  // "\\server\share" becomes "\\?\UNC\server\share".
  if (path.rfind(u"\\\\", 0) == 0) return u"\\\\?\\UNC\\" + path.substr(2);
  return u"\\\\?\\" + path;
}

std::u16string Mapped(const std::u16string& path) {
  if (!IsDriveRooted(path)) return path;
  std::vector<std::u16string> names;
  if (!SplitDrivePath(path, names)) return {};
  std::u16string host = Root();
  // Names are joined by backslashes, so "c:/Program Files/x" becomes "<root>\C\Program Files\x".
  for (const std::u16string& name : names) host += u'\\' + name;
  // "C:\" is the drive's folder itself, with the backslash a folder may end in.
  if (path.size() == 3) host += u'\\';
  return host;
}

bool MakeHostFolders(const std::u16string& host) {
  if (host.empty()) return false;
  // Creation starts after the drive or share, so no level of a prefix such as "\\?\D:" is
  // attempted; failures on the way are ignored, and only the attribute check below decides the
  // result.
  for (size_t at = host.find(u'\\', FirstMakeableName(host)); at != std::u16string::npos;
       at = host.find(u'\\', at + 1)) {
    ::CreateDirectoryW(win32::Wide(host.substr(0, at)), nullptr);  // an existing level is fine
  }
  ::CreateDirectoryW(win32::Wide(host), nullptr);
  const DWORD attributes = ::GetFileAttributesW(win32::Wide(host));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsLinkAt(const std::u16string& host) {
  const DWORD attributes = ::GetFileAttributesW(win32::Wide(host));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace standin_win32

namespace standin {

bool MakeDriveFolders(const std::u16string& path) {
  if (standin_win32::Confined() && standin_win32::IsDriveRooted(path)) {
    return standin_win32::MakeConfinedFolders(path);
  }
  // A drive path that SplitDrivePath refuses maps to an empty string, for which MakeHostFolders
  // returns false.
  return standin_win32::MakeHostFolders(standin_win32::Mapped(path));
}

}  // namespace standin

void SetPosixConfinement(bool on) { confined.store(on); }

// Only trailing separators are stripped and the path is not put into the long form; an empty root
// makes Root fall back to DefaultRoot on its next call.
void SetPosixRoot(const std::string& root) {
  std::u16string cleaned = FromUtf8(root);
  while (cleaned.size() > 1 && standin_win32::IsSeparator(cleaned.back())) cleaned.pop_back();
  std::lock_guard<std::mutex> lock(root_mutex);
  root_folder = cleaned;
}

// Empty when Mapped refuses a drive path.
std::string HostPath(const std::u16string& path) { return ToUtf8(standin_win32::Mapped(path)); }

}  // namespace platform
