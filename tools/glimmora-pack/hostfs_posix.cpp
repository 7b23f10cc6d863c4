// The author's machine on Linux: std::filesystem, whose paths are the
// system's own bytes.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "hostfs.h"
#include "platform/text.h"

namespace glimmora_pack::hostfs {

namespace fs = std::filesystem;

// Follows links through fs::status. A status that could not be read counts as not existing, so any
// such failure also gives kMissing, with `error` left as fs::status set it.
Kind KindOf(const fs::path& path, std::error_code& error) {
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return Kind::kMissing;
  if (fs::is_regular_file(status)) return Kind::kFile;
  if (fs::is_directory(status)) return Kind::kFolder;
  return Kind::kOther;
}

Kind KindOf(const fs::path& path) {
  std::error_code ignored;
  return KindOf(path, ignored);
}

// symlink_status does not follow the last link, so a link whose target is gone still counts as a
// taken name.
bool NameTaken(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

std::optional<uint64_t> FileSize(const fs::path& path, std::error_code& error) {
  // On failure file_size returns a value of all ones, so only `error` tells a real size from a
  // failure.
  const uintmax_t size = fs::file_size(path, error);
  if (error) return std::nullopt;
  return size;
}

std::vector<fs::path> FolderEntries(const fs::path& folder, std::error_code& error) {
  std::vector<fs::path> items;
  // Iteration stops at the first error. Entries gathered before it stay in the result, so callers
  // must check `error` and not the size of the vector.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    items.push_back(it->path());
  }
  return items;
}

// canonical resolves every link and every "." and "..". Two paths to one folder therefore give the
// same string. On error the string is empty.
std::string FolderIdentity(const fs::path& folder, std::error_code& error) {
  return fs::canonical(folder, error).string();
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ignored;
  return fs::equivalent(a, b, ignored);
}

fs::path Absolute(const fs::path& path) { return fs::absolute(path); }

// Success is judged by what is there afterwards. A folder that already existed counts, whatever
// create_directories reported.
bool MakeFolders(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  return fs::is_directory(folder, error);
}

bool RemoveFile(const fs::path& path) {
  std::error_code ignored;
  return fs::remove(path, ignored);
}

void RemoveTree(const fs::path& folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

fs::path MakePrivateFolder(const std::string& prefix, std::string& error) {
  std::error_code ec;
  // mkdtemp replaces the trailing XXXXXX of the buffer in place and creates the folder with mode
  // 0700, so `pattern` ends up holding the name that was made.
  std::string pattern = (fs::temp_directory_path(ec) / (prefix + "XXXXXX")).string();
  if (ec) {
    error = "no temporary folder: " + ec.message();
    return {};
  }
  if (::mkdtemp(&pattern[0]) == nullptr) {
    error = "cannot make a temporary folder " + pattern + ": " + std::strerror(errno);
    return {};
  }
  return pattern;
}

// Names whose bytes are not UTF-8 do not come back as the same bytes after the trip through UTF-16
// and back, and that difference is what rejects them.
std::optional<std::u16string> Utf16(const fs::path& name) {
  const std::string& bytes = name.native();
  std::u16string text = platform::FromUtf8(bytes);
  if (platform::ToUtf8(text) != bytes) return std::nullopt;
  return text;
}

std::optional<std::u16string> CorePath(const fs::path& path) { return Utf16(fs::absolute(path)); }

fs::path FromCorePath(const std::u16string& path) { return fs::u8path(platform::ToUtf8(path)); }

// share/glimmora beside the packer's bin folder, as the Debian package lays
// them out.
fs::path InstalledEngine() {
  std::error_code ec;
  // /proc/self/exe is Linux's link to the running program. For example, /usr/bin/glimmora-pack
  // leads to /usr/share/glimmora/GlimmoraInstall.exe.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path engine = self.parent_path().parent_path() / "share" / "glimmora" / "GlimmoraInstall.exe";
  return fs::is_regular_file(engine, ec) ? engine : fs::path();
}

}  // namespace glimmora_pack::hostfs
