// The author's machine on Windows: the Win32 calls, each given the long
// form of a path, so that no path is too long and none is parsed again by
// the system (see hostfs.h).
#include <windows.h>

#include <random>
#include <utility>

#include "hostfs.h"

namespace glimmora_pack::hostfs {
namespace {

namespace fs = std::filesystem;

// Windows' own texts for its error codes.
class Win32Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "win32"; }
  // Windows' text is trimmed of its trailing CR, LF and full stop, so it fits inside a longer
  // message. A code Windows has no text for becomes "error N". The conversion to UTF-8 takes two
  // calls: the first measures, the second writes.
  std::string message(int code) const override {
    wchar_t text[512];
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                    static_cast<DWORD>(code), 0, text, 512, nullptr);
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L'.')) {
      --length;
    }
    if (length == 0) return "error " + std::to_string(code);
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &out[0], size, nullptr, nullptr);
    return out;
  }
};

// Reads GetLastError at the moment of the call, so it must come right after the failing Win32
// call, before any other call can change the code. There is one static category object, so codes
// from it compare equal.
std::error_code LastError() {
  static const Win32Category category;
  return {static_cast<int>(::GetLastError()), category};
}

// Codes meaning that nothing is at the path, as opposed to failing to tell. KindOf reports these
// as a plain kMissing with no error.
bool NotThere(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
         error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME || error == ERROR_INVALID_DRIVE ||
         error == ERROR_NOT_READY || error == ERROR_DIRECTORY;
}

// Owns one CreateFileW handle and closes it once, when it goes out of scope. It cannot be copied,
// so the handle is never closed twice. CreateFileW's failure value INVALID_HANDLE_VALUE counts as
// no handle.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

class Search {
 public:
  // The constructor already holds the first match in data(), and each Next replaces it.
  // FindExInfoBasic leaves out the short names, which are never read here. data_ is declared
  // before handle_, so its address is ready when handle_ is initialised.
  explicit Search(const std::wstring& pattern)
      : handle_(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data_, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH)) {}
  ~Search() {
    if (valid()) ::FindClose(handle_);
  }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  const WIN32_FIND_DATAW& data() const { return data_; }
  bool Next() { return ::FindNextFileW(handle_, &data_) != FALSE; }

 private:
  WIN32_FIND_DATAW data_{};
  HANDLE handle_;
};

// rfind starting at 0 can match only at position 0, so this is a prefix test.
bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

// A full plain path in the long form; device paths ("\\.\NUL") stay.
std::wstring Long(const fs::path& path) {
  // For example, "C:\dist" becomes "\\?\C:\dist" and "\\server\share\x" becomes
  // "\\?\UNC\server\share\x". Absolute first turns any long form back into the plain one, so no
  // prefix is ever added twice.
  const std::wstring full = Absolute(path).native();
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) return full;
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// Opened for its attributes only: neither reading nor sharing is in the
// way. `follow`: what a link points to, else the link itself.
Handle OpenEntry(const fs::path& path, bool follow) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder as well as a file.
  return Handle(::CreateFileW(Long(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr));
}

bool IsName(const wchar_t* name) { return wcscmp(name, L".") != 0 && wcscmp(name, L"..") != 0; }

void RemoveTreeLong(const std::wstring& folder) {
  {
    // The inner block ends the search, closing its handle on the folder, before the folder itself
    // is removed below. Every failure along the way is ignored.
    Search search(folder + L"\\*");
    for (bool more = search.valid(); more; more = search.Next()) {
      const WIN32_FIND_DATAW& item = search.data();
      if (!IsName(item.cFileName)) continue;
      const std::wstring path = folder + L'\\' + item.cFileName;
      const DWORD attributes = item.dwFileAttributes;
      // A real subfolder is emptied recursively. A folder that is a reparse point, such as a link
      // or junction, is never entered.
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        RemoveTreeLong(path);
      } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::RemoveDirectoryW(path.c_str());  // a link to a folder: the link only
      } else {
        // DeleteFileW refuses read-only files, so the attribute is cleared first.
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
      }
    }
  }
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace

// Follows links. A "nothing there" failure gives kMissing with `error` cleared; any other failure
// gives kMissing with `error` set.
Kind KindOf(const fs::path& path, std::error_code& error) {
  error.clear();
  const Handle entry = OpenEntry(path, true);
  if (!entry.valid()) {
    if (!NotThere(::GetLastError())) error = LastError();
    return Kind::kMissing;
  }
  // Devices such as NUL, pipes and character devices are not disk files and count as kOther.
  if (::GetFileType(entry.get()) != FILE_TYPE_DISK) return Kind::kOther;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(entry.get(), &info)) {
    error = LastError();
    return Kind::kMissing;
  }
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::kFolder : Kind::kFile;
}

Kind KindOf(const fs::path& path) {
  std::error_code ignored;
  return KindOf(path, ignored);
}

// GetFileAttributesW reads a link's own attributes without following it, so a link to nothing
// still counts as a taken name.
bool NameTaken(const fs::path& path) { return ::GetFileAttributesW(Long(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::optional<uint64_t> FileSize(const fs::path& path, std::error_code& error) {
  const Handle entry = OpenEntry(path, true);
  LARGE_INTEGER size{};
  if (!entry.valid() || !::GetFileSizeEx(entry.get(), &size)) {
    error = LastError();
    return std::nullopt;
  }
  error.clear();
  return static_cast<uint64_t>(size.QuadPart);
}

std::vector<fs::path> FolderEntries(const fs::path& folder, std::error_code& error) {
  error.clear();
  std::vector<fs::path> items;
  Search search(Long(folder) + L"\\*");
  if (!search.valid()) {
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) error = LastError();  // a drive's empty root has no "."
    return items;
  }
  // do/while, because the constructor has already fetched the first entry. Entries are joined to
  // `folder` as given, not to its long form.
  do {
    if (IsName(search.data().cFileName)) items.push_back(folder / search.data().cFileName);
  } while (search.Next());
  // The loop ends with ERROR_NO_MORE_FILES. Any other code sets `error`, but the entries gathered
  // so far are still returned.
  if (::GetLastError() != ERROR_NO_MORE_FILES) error = LastError();
  return items;
}

// The volume and the file's number on it: the same by every path, links,
// short names and letter case included.
std::string FolderIdentity(const fs::path& folder, std::error_code& error) {
  const Handle entry = OpenEntry(folder, true);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!entry.valid() || !::GetFileInformationByHandle(entry.get(), &info)) {
    error = LastError();
    return {};
  }
  error.clear();
  // For example, serial 305419896 with index high 0 and low 42 gives "305419896:0:42".
  return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
         std::to_string(info.nFileIndexLow);
}

// Opening a handle works for files as well as folders, so FolderIdentity serves here too. Both
// lookups must succeed for the paths to count as one file.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code error_a, error_b;
  const std::string first = FolderIdentity(a, error_a);
  const std::string second = FolderIdentity(b, error_b);
  return !error_a && !error_b && first == second;
}

// An empty path stays empty. When GetFullPathNameW fails, the path comes back unchanged.
fs::path Absolute(const fs::path& path) {
  const std::wstring& given = path.native();
  if (given.empty()) return {};
  // A path given in the long form comes back in the plain form, which
  // relates to the author's other paths and is what messages show.
  if (StartsWith(given, L"\\\\?\\UNC\\")) return Absolute(L"\\\\" + given.substr(8));
  if (StartsWith(given, L"\\\\?\\") && given.size() >= 6 && given[5] == L':') return Absolute(given.substr(4));
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    // When the buffer is too small, GetFullPathNameW returns the size it needs, terminator
    // included. The buffer is grown to that size and the call retried. On success the length
    // excludes the terminator, so it is less than the buffer.
    const DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  // One letter case for a drive, so that "c:\x" and "C:\x\y" relate.
  if (full.size() >= 2 && full[1] == L':' && full[0] >= L'a' && full[0] <= L'z') full[0] = full[0] - L'a' + L'A';
  return full;
}

bool MakeFolders(const fs::path& folder) {
  const std::wstring target = Long(folder);
  // Past "\\?\X:\" or "\\?\UNC\server\share\": the first level one can make.
  size_t start = 7;
  if (StartsWith(target, L"\\\\?\\UNC\\")) {
    start = target.find(L'\\', target.find(L'\\', 8) + 1);
    if (start == std::wstring::npos) start = target.size();
  }
  // Each prefix up to a backslash is one level to make. For "\\?\C:\a\b" the levels are
  // "\\?\C:\a", then the whole path. Errors are ignored here; KindOf decides the result.
  for (size_t at = target.find(L'\\', start); at != std::wstring::npos; at = target.find(L'\\', at + 1)) {
    ::CreateDirectoryW(target.substr(0, at).c_str(), nullptr);  // an existing level is fine
  }
  ::CreateDirectoryW(target.c_str(), nullptr);
  return KindOf(folder) == Kind::kFolder;
}

bool RemoveFile(const fs::path& path) { return ::DeleteFileW(Long(path).c_str()) != FALSE; }

// Nothing there means nothing to do. When the top itself is a reparse point, only the link is
// removed, never what it leads to.
void RemoveTree(const fs::path& folder) {
  const std::wstring target = Long(folder);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    ::RemoveDirectoryW(target.c_str());
    return;
  }
  RemoveTreeLong(target);
}

fs::path MakePrivateFolder(const std::string& prefix, std::string& error) {
  // Called with no buffer, GetTempPathW gives the size it needs, terminator included. A second
  // result at or above the buffer size means the path grew between the two calls.
  const DWORD needed = ::GetTempPathW(0, nullptr);
  std::wstring temp(needed + 1, L'\0');
  const DWORD length = needed == 0 ? 0 : ::GetTempPathW(static_cast<DWORD>(temp.size()), &temp[0]);
  if (length == 0 || length >= temp.size()) {
    error = "no temporary folder: " + LastError().message();
    return {};
  }
  temp.resize(length);
  static const char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    // The name is the prefix plus 8 characters drawn from the 36 letters and digits.
    for (int i = 0; i < 8; ++i) name += kLetters[random() % 36];
    const fs::path folder = fs::path(temp) / fs::u8path(name);
    // CreateDirectoryW fails with ERROR_ALREADY_EXISTS when the name is taken, so a name is
    // claimed only by the one call that creates it. Up to 100 names are tried. The folder is
    // returned in the plain form.
    if (::CreateDirectoryW(Long(folder).c_str(), nullptr)) return folder;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
      error = "cannot make a temporary folder " + folder.string() + ": " + LastError().message();
      return {};
    }
  }
  error = "cannot make a temporary folder in " + fs::path(temp).string() + ": every name tried is taken";
  return {};
}

// wchar_t holds UTF-16 code units on Windows, so the code units are copied as they are. Every name
// has a UTF-16 form.
std::optional<std::u16string> Utf16(const fs::path& name) {
  const std::wstring& text = name.native();
  return std::u16string(text.begin(), text.end());
}

std::optional<std::u16string> CorePath(const fs::path& path) {
  const std::wstring text = Long(path);
  return std::u16string(text.begin(), text.end());
}

fs::path FromCorePath(const std::u16string& path) {
  // The long form the platform layer uses comes back to the plain form through Absolute.
  return Absolute(fs::path(std::wstring(path.begin(), path.end())));
}

// GlimmoraInstall.exe beside the packer, as the Windows tools are handed out.
fs::path InstalledEngine() {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    // When the buffer is too small, GetModuleFileNameW truncates and returns the full buffer
    // length. The buffer then doubles from MAX_PATH: 260, 520 and so on, up to the Win32 path
    // limit of 32768, where the search gives up.
    const DWORD length = ::GetModuleFileNameW(nullptr, &self[0], static_cast<DWORD>(self.size()));
    if (length == 0) return {};
    if (length < self.size()) {
      self.resize(length);
      break;
    }
    if (self.size() >= 32768) return {};
    self.resize(self.size() * 2);
  }
  const fs::path engine = Absolute(fs::path(self)).parent_path() / L"GlimmoraInstall.exe";
  return KindOf(engine) == Kind::kFile ? engine : fs::path();
}

}  // namespace glimmora_pack::hostfs
