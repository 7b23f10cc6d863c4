// The author's files as the Windows packer sees them: every path form an
// author may type comes to one plain path, reaches the system in the long
// form, and works past 260 characters and with any letters.
#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <set>
#include <string>

#include "hostfs.h"
#include "platform/file.h"

namespace {

namespace fs = std::filesystem;
namespace hostfs = glimmora_pack::hostfs;

// Each given form must reach the same plain path, the same extended-length form, and back again.
TEST(PackHostFs, EveryFormOfAPathComesToOnePlainPathAndOneLongForm) {
  const struct {
    const wchar_t* given;
    const wchar_t* plain;
    const wchar_t* core;  // what the platform layer is given
  } cases[] = {
      {L"C:\\work\\setup.exe", L"C:\\work\\setup.exe", L"\\\\?\\C:\\work\\setup.exe"},
      {L"c:/work/./dist/../setup.exe", L"C:\\work\\setup.exe", L"\\\\?\\C:\\work\\setup.exe"},
      {L"\\\\?\\C:\\work\\setup.exe", L"C:\\work\\setup.exe", L"\\\\?\\C:\\work\\setup.exe"},
      {L"\\\\server\\share\\dist\\setup.exe", L"\\\\server\\share\\dist\\setup.exe",
       L"\\\\?\\UNC\\server\\share\\dist\\setup.exe"},
      {L"\\\\?\\UNC\\server\\share\\dist\\setup.exe", L"\\\\server\\share\\dist\\setup.exe",
       L"\\\\?\\UNC\\server\\share\\dist\\setup.exe"},
  };
  for (const auto& c : cases) {
    const std::wstring label(c.given);
    EXPECT_EQ(hostfs::Absolute(c.given).native(), c.plain) << std::string(label.begin(), label.end());
    const std::u16string core = hostfs::CorePath(c.given).value();
    EXPECT_EQ(std::wstring(core.begin(), core.end()), c.core) << std::string(label.begin(), label.end());
    // Converting the extended form back must give the plain path, so the two forms round-trip.
    EXPECT_EQ(hostfs::FromCorePath(core).native(), c.plain) << std::string(label.begin(), label.end());
  }
  // A relative path is taken from the current folder.
  EXPECT_EQ(hostfs::Absolute(L"dist\\setup.exe"), hostfs::Absolute(fs::current_path()) / L"dist" / L"setup.exe");
}

class PackHostFsFolder : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // An empty path means the folder was not made, and error then says why.
    scratch_ = hostfs::MakePrivateFolder("glimmora-hostfs-", error);
    ASSERT_FALSE(scratch_.empty()) << error;
    ASSERT_EQ(hostfs::KindOf(scratch_), hostfs::Kind::kFolder);
  }
  void TearDown() override {
    hostfs::RemoveTree(scratch_);
    // After RemoveTree the scratch folder must no longer exist.
    EXPECT_EQ(hostfs::KindOf(scratch_), hostfs::Kind::kMissing) << "the tree is removed";
  }

  static void WriteFile(const fs::path& path, const std::string& bytes) {
    // Opening through CorePath lets the write reach paths longer than 260 characters.
    platform::File file = platform::File::Open(hostfs::CorePath(path).value(), platform::OpenMode::kCreateTruncate);
    // An ASSERT in a helper returns only from the helper; the calling test carries on.
    ASSERT_TRUE(file.IsOpen()) << path.string();
    ASSERT_TRUE(file.Write(bytes.data(), bytes.size()));
  }

  fs::path scratch_;
};

// A folder chain past 260 characters with letters of several scripts in
// it: made, filled, listed, measured and told apart as any other.
TEST_F(PackHostFsFolder, LongAndNonAsciiPathsWorkLikeAnyOther) {
  fs::path folder = scratch_ / L"Pr\u00F6jekt \u540D\u524D \u0394\u03B9\u03B1";
  // Each level adds 59 characters plus a separator, 300 in all, before the scratch path is
  // counted.
  for (int level = 0; level < 5; ++level) folder /= L"a folder name that is long enough to pass the limit in five";
  ASSERT_GT(folder.native().size(), 300u);
  ASSERT_TRUE(hostfs::MakeFolders(folder));
  EXPECT_EQ(hostfs::KindOf(folder), hostfs::Kind::kFolder);
  WriteFile(folder / L"\u00E9t\u00E9.txt", "summer");
  // An empty file must be created and listed like any other.
  WriteFile(folder / L"plain.txt", "");

  std::error_code error;
  std::set<fs::path> names;
  // Names go into a set, so the order the entries are listed in does not matter.
  for (const fs::path& item : hostfs::FolderEntries(folder, error)) names.insert(item.filename());
  EXPECT_FALSE(error) << error.message();
  EXPECT_EQ(names, (std::set<fs::path>{L"\u00E9t\u00E9.txt", L"plain.txt"}));
  EXPECT_EQ(hostfs::KindOf(folder / L"\u00E9t\u00E9.txt"), hostfs::Kind::kFile);
  // "summer" is 6 bytes; value_or(0) turns a failed size into 0, which fails the check.
  EXPECT_EQ(hostfs::FileSize(folder / L"\u00E9t\u00E9.txt", error).value_or(0), 6u);
  EXPECT_EQ(hostfs::Utf16(folder.filename()).value(), u"a folder name that is long enough to pass the limit in five");
  EXPECT_TRUE(hostfs::NameTaken(folder / L"plain.txt"));
  EXPECT_FALSE(hostfs::NameTaken(folder / L"other.txt"));

  // One folder, reached by another spelling (names ignore case); a
  // sibling is another.
  std::wstring shouted = folder.native();
  // This is the offset where the scratch folder's own name starts.
  const size_t scratch_name = scratch_.native().size() - scratch_.filename().native().size();
  // Only the scratch folder's own name is upper-cased; the rest of the path keeps its spelling.
  for (size_t i = scratch_name; i < scratch_.native().size(); ++i) shouted[i] = towupper(shouted[i]);
  // The name must have had lower-case letters, or the two spellings would be equal and the check
  // would prove nothing.
  ASSERT_NE(shouted, folder.native());
  EXPECT_TRUE(hostfs::SameFile(folder, shouted));
  EXPECT_EQ(hostfs::FolderIdentity(folder, error), hostfs::FolderIdentity(shouted, error));
  // The scratch folder above the chain must have a different identity.
  EXPECT_NE(hostfs::FolderIdentity(folder, error), hostfs::FolderIdentity(scratch_, error));
  EXPECT_FALSE(hostfs::SameFile(folder / L"plain.txt", folder / L"\u00E9t\u00E9.txt"));
  EXPECT_TRUE(hostfs::RemoveFile(folder / L"plain.txt"));
  EXPECT_EQ(hostfs::KindOf(folder / L"plain.txt"), hostfs::Kind::kMissing);
}

TEST_F(PackHostFsFolder, WhatIsNeitherFileNorFolderIsTold) {
  std::error_code error;
  // The NUL device exists but is neither a file nor a folder.
  EXPECT_EQ(hostfs::KindOf(L"\\\\.\\NUL", error), hostfs::Kind::kOther);
  EXPECT_EQ(hostfs::KindOf(scratch_ / L"missing" / L"x.txt", error), hostfs::Kind::kMissing);
  // A path under a missing folder gives kMissing and leaves error unset.
  EXPECT_FALSE(error) << "a missing path is no error: " << error.message();
  EXPECT_FALSE(hostfs::FileSize(scratch_ / L"missing.txt", error));
  // FileSize on a missing file returns an empty result and sets error.
  EXPECT_TRUE(error);
}

}  // namespace
