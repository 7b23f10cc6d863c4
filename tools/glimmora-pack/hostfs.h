// The author's machine: what the packer asks of the files and folders it
// packs from and writes to, and how it names them to the platform layer.
//
// On Linux this is std::filesystem. On Windows it is the Win32 calls in
// the long form ("\\?\C:\..."): the C runtime MinGW builds on, under
// std::filesystem there, takes no path longer than 260 characters and no
// path in the long form at all. Paths are kept in their plain form
// ("C:\...", "\\server\share\..."), as authors write and read them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace glimmora_pack::hostfs {

enum class Kind {
  kMissing,  // nothing there, or a link to nothing
  kFile,
  kFolder,
  kOther,  // a device, a pipe, a socket
};

// What is at `path`, links followed. `error` is set when that could not be
// told (a folder on the way that cannot be read); kMissing then.
Kind KindOf(const std::filesystem::path& path, std::error_code& error);
Kind KindOf(const std::filesystem::path& path);
// True when anything has the name, a link to nothing included.
bool NameTaken(const std::filesystem::path& path);

std::optional<uint64_t> FileSize(const std::filesystem::path& path, std::error_code& error);

// The folder's entries (without "." and ".."), in no particular order.
std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& folder, std::error_code& error);
// What tells one folder from every other, whichever way it is reached, so
// that a folder reached again through a link is noticed.
std::string FolderIdentity(const std::filesystem::path& folder, std::error_code& error);
// True when both paths exist and are one file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The full path, in the plain form even when given in the long form.
std::filesystem::path Absolute(const std::filesystem::path& path);
// mkdir -p; true when it is a folder afterwards.
bool MakeFolders(const std::filesystem::path& folder);
bool RemoveFile(const std::filesystem::path& path);
// Removes a folder and everything in it; links in it are removed, not
// followed.
void RemoveTree(const std::filesystem::path& folder);
// A new folder of the user's own below the temporary folder, its name
// starting with `prefix`; empty with `error` set when none could be made.
std::filesystem::path MakePrivateFolder(const std::string& prefix, std::string& error);

// The name as UTF-16, as packages hold names. Nothing when it has no UTF-16
// form (bytes that are not UTF-8 in a Linux file name).
std::optional<std::u16string> Utf16(const std::filesystem::path& name);

// How the platform layer names the host file `path` (made absolute): on
// Windows the long form, which its stand-in backend tells from the stand-in
// machine's drive paths. Nothing when Utf16 has nothing for it.
std::optional<std::u16string> CorePath(const std::filesystem::path& path);
// The host path a CorePath names.
std::filesystem::path FromCorePath(const std::u16string& path);

// The setup program installed with the packer, used when a project names
// none; empty when there is none.
std::filesystem::path InstalledEngine();

}  // namespace glimmora_pack::hostfs
