// Arbitrary bytes as a package handed to `glimmora-pack extract`: whatever
// the index says, every file, folder and link the command makes lies below
// --dest, and nothing outside it changes. The scratch folder holds a
// neighbour file and folder next to --dest that must come through untouched.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "packcommands.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Scratch() {
  static const fs::path root = [] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return fs::path(base) / ("glimmora-fuzz-extract-" + std::to_string(getpid()));
  }();
  return root;
}

void WriteFile(const fs::path& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsBelow(const fs::path& path, const fs::path& folder) {
  const std::string p = path.lexically_normal().string();
  const std::string f = folder.lexically_normal().string() + "/";
  return p.compare(0, f.size(), f) == 0;
}

// The list names the package's index holds, as `list` prints them.
std::vector<std::string> ListNames(const fs::path& package) {
  std::ostringstream out, err;
  glimmora_pack::Console console{out, err, false};
  glimmora_pack::RunPackTool({"list", package.string()}, console);
  std::vector<std::string> names;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line) && names.size() < 4;) {
    const std::string prefix = "list \"";  // list "Common":
    const size_t end = line.rfind("\":");
    if (line.compare(0, prefix.size(), prefix) != 0 || end == std::string::npos || end < prefix.size()) continue;
    names.push_back(line.substr(prefix.size(), end - prefix.size()));
  }
  if (names.empty()) names.push_back("Common");
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path work = Scratch() / "work";
  const fs::path dest = work / "dest";
  const fs::path neighbour = work / "neighbour";
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(dest);
  fs::create_directories(neighbour);
  WriteFile(neighbour / "kept.txt", "kept", 4);
  const fs::path package = work / "input.bin";
  WriteFile(package, data, size);

  for (const std::string& list : ListNames(package)) {
    std::ostringstream out, err;
    glimmora_pack::Console console{out, err, false};
    glimmora_pack::RunPackTool({"extract", package.string(), "--list", list, "--dest", dest.string()}, console);
  }

  // Only --dest may have gained anything; the package and the neighbour are
  // as they were.
  for (auto it = fs::recursive_directory_iterator(Scratch(), ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) __builtin_trap();
    const fs::path path = it->path();
    if (path == work || path == dest || IsBelow(path, dest)) continue;
    if (path == package || path == neighbour || path == neighbour / "kept.txt") continue;
    __builtin_trap();  // something was written outside --dest
  }
  if (ReadFile(neighbour / "kept.txt") != "kept") __builtin_trap();
  if (fs::file_size(package) != size) __builtin_trap();
  // A link inside --dest that leads out of it was not made by extract
  // either: extract never creates links.
  for (auto it = fs::recursive_directory_iterator(dest, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec || it->is_symlink()) __builtin_trap();
  }
  return 0;
}
