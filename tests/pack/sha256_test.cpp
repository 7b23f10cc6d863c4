// The SHA-256 a build prints, from the system's implementation on each
// system: the published test vectors, and the same digest however the
// bytes arrive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hostfs.h"
#include "packdigest.h"
#include "sha256.h"

namespace {

// Each byte becomes two lowercase hex digits, high nibble first; 0xBA becomes "ba".
std::string Hex(const glimmora_pack::Sha256::Digest& digest) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : digest) {
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  }
  return text;
}

// piece must be nonzero or the loop never advances; the last piece is whatever remains, for
// example 10 bytes in pieces of 7 go in as 7 and 3.
std::string Digest(const std::string& bytes, size_t piece) {
  glimmora_pack::Sha256 hash;
  // For empty input Update is never called, so only Finish produces the digest.
  for (size_t done = 0; done < bytes.size(); done += piece) {
    EXPECT_TRUE(hash.Update(bytes.data() + done, std::min(piece, bytes.size() - done)));
  }
  glimmora_pack::Sha256::Digest digest{};
  EXPECT_TRUE(hash.Finish(digest));
  return Hex(digest);
}

TEST(PackSha256, PublishedVectorsInOnePieceAndInMany) {
  const struct {
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    // A piece one longer than the input makes a single Update call.
    EXPECT_EQ(Digest(c.bytes, c.bytes.size() + 1), c.digest) << c.bytes.size() << " bytes in one piece";
    // Pieces of 7 do not divide SHA-256's 64-byte block, so pieces straddle block boundaries.
    EXPECT_EQ(Digest(c.bytes, 7), c.digest) << c.bytes.size() << " bytes in pieces of 7";
  }
}

TEST(PackSha256, FileDigestIsTheDigestOfItsBytes) {
  std::string error;
  const std::filesystem::path folder = glimmora_pack::hostfs::MakePrivateFolder("glimmora-sha-test-", error);
  ASSERT_FALSE(folder.empty()) << error;
  const std::filesystem::path file = folder / "package.exe";
  // Larger than the block the file is read in.
  const std::string bytes = std::string(3 << 20, 'a') + "abc";
  // The temporary stream is closed before FileSha256 opens the file.
  std::ofstream(file, std::ios::binary) << bytes;
  EXPECT_EQ(glimmora_pack::FileSha256(file, error), Digest(bytes, bytes.size())) << error;
  // A missing file gives an empty digest and an error mentioning "cannot read".
  EXPECT_EQ(glimmora_pack::FileSha256(folder / "missing.exe", error), "");
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  glimmora_pack::hostfs::RemoveTree(folder);
}

}  // namespace
