// The packed form of the files the setup program carries: what the build's
// generator (tools/resgen/packedresource.py) writes, the program's reader
// (setup/packedresource.cpp) gives back byte for byte, and a damaged form
// is refused whole instead of becoming a file that is almost right.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "setup/licencetext.h"
#include "setup/packedresource.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The generator script is found two folders above the fixture directory, so the tests run it
// straight from the source tree rather than from a build output.
const fs::path kPacker =
    fs::path(GLIMMORA_FIXTURE_DIR).parent_path().parent_path() / "tools" / "resgen" / "packedresource.py";

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

class PackedResource : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so it is handed the string's own writable
    // buffer and the finished name is read back from pattern.
    std::string pattern = (fs::temp_directory_path() / "glimmora-packed-test-XXXXXX").string();
    // A null result means no folder was made, and the ASSERT ends SetUp so no test runs without
    // its scratch folder.
    ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // The build generator's packed form of `file`.
  Bytes Pack(const Bytes& file) {
    const fs::path in = dir_ / "file", out = dir_ / "file.glz";
    // The ofstream is a temporary, so it is closed and flushed at the end of this statement,
    // before the script reads the file.
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
    const std::string command = "python3 '" + kPacker.string() + "' '" + in.string() + "' '" + out.string() + "'";
    // This is EXPECT rather than ASSERT because the helper returns a value; if the script fails,
    // the output may be missing and an empty vector comes back, which the callers' checks then
    // reject.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream packed(out, std::ios::binary);
    // istreambuf_iterator reads the raw bytes unformatted, so whitespace bytes are kept.
    return Bytes(std::istreambuf_iterator<char>(packed), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
};

TEST_F(PackedResource, WhatTheBuildPacksUnpacksToTheSameBytes) {
  // The fixed seed makes the noise the same on every run.
  std::mt19937 random(7);
  Bytes noise(70000);
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
  Bytes picture(720054, 0x20);  // a skin background: large and nearly uniform
  // Every 977th byte is set to the low byte of its index, for example 977 becomes 209, so about
  // 737 marks break an otherwise uniform run.
  for (size_t i = 0; i < picture.size(); i += 977) picture[i] = static_cast<uint8_t>(i);
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty file", {}},
      {"one byte", {0x4D}},
      {"uniform picture", picture},
      {"bytes that do not deflate", noise},
      {"a file that starts like a packed one", Text("GLZ1\x05\0\0\0 not packed at all"s)},
  };
  // Every case, even the empty file, must come out of the generator in packed form and unpack to
  // exactly its input.
  for (const auto& c : cases) {
    const Bytes packed = Pack(c.file);
    EXPECT_TRUE(IsPackedResource(packed.data(), packed.size())) << c.name;
    const auto file = UnpackResource(packed.data(), packed.size());
    ASSERT_TRUE(file.has_value()) << c.name;
    // Comparing with == instead of EXPECT_EQ keeps a failure from printing whole vectors; the
    // message gives only the two sizes.
    EXPECT_TRUE(*file == c.file) << c.name << ": " << file->size() << " bytes, expected " << c.file.size();
  }
  // The 720054-byte picture must pack below 14401 bytes.
  EXPECT_LT(Pack(picture).size(), picture.size() / 50) << "the picture went in without being deflated";
}

TEST_F(PackedResource, AResourceThatIsNotPackedIsTakenAsItIs) {
  const Bytes library = Text("MZ\x90\0 a library stored as it is"s);
  EXPECT_FALSE(IsPackedResource(library.data(), library.size()));
  // Bytes without the mark come back unchanged rather than as a failure.
  EXPECT_EQ(UnpackResource(library.data(), library.size()), library);
  // Three bytes are shorter than the four-byte mark and are still returned as they are.
  EXPECT_EQ(UnpackResource(library.data(), 3), Bytes(library.begin(), library.begin() + 3));
  // A null pointer with length zero gives an empty vector, not an empty optional.
  EXPECT_EQ(UnpackResource(nullptr, 0), Bytes{});
}

TEST_F(PackedResource, ADamagedFormGivesNothing) {
  Bytes file(5000);
  // i*i>>3 truncated to a byte gives a varied but compressible pattern; for example i=10 gives 12.
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * i >> 3);
  const Bytes good = Pack(file);
  // The packed form must be longer than 20 bytes so that the cuts below still leave a header and
  // part of the stream.
  ASSERT_GT(good.size(), 20u);
  ASSERT_EQ(UnpackResource(good.data(), good.size()), file);

  auto with_size = [&](uint32_t size) {
    Bytes b = good;
    // The recorded size sits at bytes 4 to 7, least significant first; 5001 is written as 0x89
    // 0x13 0 0.
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    return b;
  };
  auto flipped = [&](size_t at) {
    Bytes b = good;
    // XOR with 0x55 always changes the byte.
    b[at] ^= 0x55;
    return b;
  };
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"only the mark", Text("GLZ1")},
      {"the size cut short", Bytes(good.begin(), good.begin() + 6)},
      {"no stream", Bytes(good.begin(), good.begin() + 8)},
      {"the stream cut short", Bytes(good.begin(), good.end() - 5)},
      {"the checksum cut off", Bytes(good.begin(), good.end() - 1)},
      {"a byte behind the stream", [&] { Bytes b = good; b.push_back(0); return b; }()},
      {"one byte more recorded", with_size(5001)},
      {"one byte less recorded", with_size(4999)},
      {"nothing recorded", with_size(0)},
      {"more recorded than any resource may hold", with_size(0xFFFFFFFFu)},
      {"just above the limit", with_size(kMaxUnpackedResourceBytes + 1)},
      {"not a zlib stream", flipped(8)},
      {"a damaged checksum", flipped(good.size() - 1)},
  };
  for (const auto& c : cases) {
    // Each damaged form must give an empty optional, never a partial or padded file.
    EXPECT_FALSE(UnpackResource(c.bytes.data(), c.bytes.size()).has_value()) << c.name;
  }
}

TEST_F(PackedResource, LicenceTextReadsTheSameFromThePackedForm) {
  // UTF-16LE with the byte-order mark FF FE, then A, U+00C4, a carriage return and a line feed.
  const Bytes licence = {0xFF, 0xFE, 'A', 0, 0xC4, 0, '\r', 0, '\n', 0};
  const Bytes packed = Pack(licence);
  // The expected text keeps the byte-order mark as U+FEFF and has no trailing line feed.
  const std::u16string expected = u"\uFEFFA\u00C4\r";
  EXPECT_EQ(LicenceTextFromResource(licence.data(), licence.size()), expected);
  EXPECT_EQ(LicenceTextFromResource(packed.data(), packed.size()), expected);
  // Dropping the last byte of the packed form yields an empty string.
  EXPECT_EQ(LicenceTextFromResource(packed.data(), packed.size() - 1), u"") << "a damaged licence shows as text";
}

}  // namespace
