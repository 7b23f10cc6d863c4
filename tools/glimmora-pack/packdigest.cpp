/*
 * Streams a file through SHA-256 and returns the digest as 64 lowercase hexadecimal characters.
 * Any open, read or hashing failure returns an empty string with a message in `error`.
 */
#include "packdigest.h"

#include <vector>

#include "hostfs.h"
#include "platform/file.h"
#include "sha256.h"

namespace glimmora_pack {

std::string FileSha256(const std::filesystem::path& file, std::string& error) {
  const std::optional<std::u16string> path = hostfs::CorePath(file);
  platform::File in = path ? platform::File::Open(*path, platform::OpenMode::kReadShared) : platform::File();
  if (!in.IsOpen()) {
    error = "cannot read " + file.string();
    return {};
  }
  Sha256 hash;
  // A 1 MiB buffer is used. A Read of 0 ends the loop, and a negative count is a read failure.
  std::vector<char> block(1 << 20);
  for (int64_t got; (got = in.Read(block.data(), block.size())) != 0;) {
    if (got < 0) {
      error = "cannot read " + file.string();
      return {};
    }
    if (!hash.Update(block.data(), static_cast<size_t>(got))) {
      error = "SHA-256 failed";
      return {};
    }
  }
  Sha256::Digest digest;
  if (!hash.Finish(digest)) {
    error = "SHA-256 is not available";
    return {};
  }
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : digest) {
    // The high nibble comes first, so byte 0xA5 gives "a5".
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  }
  return text;
}

}  // namespace glimmora_pack
