// The stand-in machine the Windows packer works on: the platform layer lays
// drive paths below a root folder on the real disk, tells the packer's own
// files by their long form, and, confined as the packer extracts, writes
// nothing outside the root. The same promises as the POSIX backend's
// (tests/host/platform_confine_host_test.cpp); links are planted by
// tests/e2e/pack_windows_e2e.py, since Windows programs cannot make one
// under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "hostfs.h"
#include "platform/confine_posix.h"
#include "platform/diag.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;
namespace hostfs = glimmora_pack::hostfs;

std::u16string Core(const fs::path& path) { return hostfs::CorePath(path).value(); }

std::string Read(const fs::path& path) {
  platform::File file = platform::File::Open(Core(path), platform::OpenMode::kReadShared);
  std::string bytes(4096, '\0');
  const int64_t got = file.IsOpen() ? file.Read(&bytes[0], bytes.size()) : -1;
  return got < 0 ? "(unreadable)" : bytes.substr(0, static_cast<size_t>(got));
}

// Creates or truncates `path` and writes a few bytes; false when refused.
bool Write(const std::u16string& path) {
  platform::File file = platform::File::Open(path, platform::OpenMode::kCreateTruncate);
  return file.IsOpen() && file.Write("new", 3);
}

// 64 characters: five of them make a path past 260 characters.
const std::u16string kLongName = u"a folder name that is long enough to pass the limit in five steps";

class StandinMachine : public testing::Test {
 protected:
  void SetUp() override {
    saved_root_ = platform::HostPath(u"C:\\");
    saved_root_.resize(saved_root_.size() - 3);  // without "\C\"
    std::string error;
    scratch_ = hostfs::MakePrivateFolder("glimmora-standin-", error);
    ASSERT_FALSE(scratch_.empty()) << error;
    root_ = scratch_ / "root";
    outside_ = scratch_ / "outside";
    ASSERT_TRUE(hostfs::MakeFolders(root_ / "C" / "dir"));
    ASSERT_TRUE(hostfs::MakeFolders(outside_));
    platform::File victim = platform::File::Open(Core(outside_ / "victim.txt"), platform::OpenMode::kCreateTruncate);
    ASSERT_TRUE(victim.Write("victim", 6));
    platform::SetPosixRoot(platform::ToUtf8(Core(root_)));
  }
  void TearDown() override {
    platform::SetPosixConfinement(false);
    platform::SetPosixRoot(saved_root_);
    hostfs::RemoveTree(scratch_);
  }

  size_t FilesOutside() {
    std::error_code error;
    return hostfs::FolderEntries(outside_, error).size();
  }

  std::string saved_root_;
  fs::path scratch_, root_, outside_;
};

TEST_F(StandinMachine, DrivePathsLieBelowTheRootAndHostPathsAreThemselves) {
  EXPECT_EQ(platform::HostPath(u"C:\\Program Files\\Glimmora\\x.exe"),
            platform::ToUtf8(Core(root_)) + "\\C\\Program Files\\Glimmora\\x.exe");
  EXPECT_EQ(platform::HostPath(u"d:/lower/case"), platform::ToUtf8(Core(root_)) + "\\D\\lower\\case");
  const std::u16string host = Core(outside_ / "victim.txt");
  EXPECT_EQ(platform::HostPath(host), platform::ToUtf8(host));
  // What the stand-in machine answers, made there on first use.
  EXPECT_EQ(platform::SpecialFolderPath(0x25), u"C:\\windows\\system32");
  EXPECT_EQ(hostfs::KindOf(root_ / "C" / "windows" / "system32"), hostfs::Kind::kFolder);
  EXPECT_EQ(platform::TempFolder(), u"C:\\users\\user\\Temp\\");
  EXPECT_EQ(hostfs::KindOf(root_ / "C" / "users" / "user" / "Temp"), hostfs::Kind::kFolder);
  EXPECT_EQ(Read(outside_ / "victim.txt"), "victim") << "host paths are read as they are";
}

TEST_F(StandinMachine, ConfinedNothingIsWrittenOutsideTheRoot) {
  platform::SetPosixConfinement(true);
  const std::u16string up = std::u16string(u"..") + u'\0' + u"x";
  const struct {
    const char* label;
    std::u16string path;
    uint32_t error;
  } cases[] = {
      {"parent names", u"C:\\dir\\..\\..\\..\\outside\\victim.txt", platform::kErrorInvalidName},
      {"a dot name", u"C:\\.\\x.txt", platform::kErrorInvalidName},
      {"a stream of a file", u"C:\\dir\\x.txt:hidden", platform::kErrorInvalidName},
      {"an empty name", u"C:\\dir\\\\x.txt", platform::kErrorInvalidName},
      {"a NUL that would end the name at \"..\"", u"C:\\" + up + u"\\" + up + u"\\outside\\victim.txt",
       platform::kErrorInvalidName},
      {"a share", u"\\\\server\\share\\x.txt", platform::kErrorAccessDenied},
      {"a relative path", u"victim.txt", platform::kErrorAccessDenied},
      {"a drive-relative path", u"C:victim.txt", platform::kErrorAccessDenied},
      {"a host path", Core(outside_ / "victim.txt"), platform::kErrorAccessDenied},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Write(c.path)) << c.label;
    EXPECT_EQ(platform::LastError(), c.error) << c.label;
    EXPECT_FALSE(platform::CreateFolder(c.path + u"\\made")) << c.label;
    EXPECT_FALSE(platform::RemoveFile(c.path)) << c.label;
    EXPECT_FALSE(platform::MoveFileOver(u"C:\\dir\\none.txt", c.path)) << c.label;
    EXPECT_EQ(Read(outside_ / "victim.txt"), "victim") << c.label;
    EXPECT_EQ(FilesOutside(), 1u) << c.label;
  }
}

// A second name of an outside file below the root is the way to the file
// outside: it is not written, and keeps its bytes.
TEST_F(StandinMachine, ConfinedAFileWithASecondHardLinkIsNotWritten) {
  ASSERT_TRUE(::CreateHardLinkW(reinterpret_cast<const wchar_t*>(Core(root_ / "C" / "dir" / "h.txt").c_str()),
                                reinterpret_cast<const wchar_t*>(Core(outside_ / "victim.txt").c_str()), nullptr));
  platform::SetPosixConfinement(true);
  EXPECT_FALSE(Write(u"C:\\dir\\h.txt"));
  EXPECT_EQ(platform::LastError(), platform::kErrorAccessDenied);
  EXPECT_EQ(Read(outside_ / "victim.txt"), "victim");
}

TEST_F(StandinMachine, ConfinedPlainAndLongPathsStillWork) {
  platform::SetPosixConfinement(true);
  ASSERT_TRUE(platform::CreateFolder(u"C:\\dir\\new"));
  EXPECT_TRUE(Write(u"C:\\dir\\new\\file.txt"));
  EXPECT_EQ(Read(root_ / "C" / "dir" / "new" / "file.txt"), "new");
  EXPECT_TRUE(Write(u"C:\\dir\\new\\file.txt")) << "an existing file is written again";
  EXPECT_TRUE(platform::FileExists(u"C:\\dir\\new\\file.txt"));
  EXPECT_TRUE(platform::FolderExists(u"C:\\dir\\new\\"));
  EXPECT_FALSE(platform::CreateFolder(u"C:\\dir\\new"));
  EXPECT_EQ(platform::LastError(), platform::kErrorAlreadyExists);
  EXPECT_TRUE(platform::RemoveFile(u"C:\\dir\\new\\file.txt"));
  EXPECT_EQ(hostfs::KindOf(root_ / "C" / "dir" / "new" / "file.txt"), hostfs::Kind::kMissing);
  EXPECT_TRUE(Write(u"D:\\on another drive.txt")) << "every drive exists";

  // A place whose host path is longer than 260 characters, made one level
  // at a time as the engine makes folders, then filled as it fills them.
  std::u16string folder = u"C:\\dir";
  for (int level = 0; level < 5; ++level) {
    folder += u"\\" + kLongName;
    ASSERT_TRUE(platform::CreateFolder(folder)) << level;
  }
  ASSERT_GT(platform::HostPath(folder).size(), 300u);
  const std::u16string temp = platform::TempFileName(folder + u"\\", u"gl~");
  ASSERT_FALSE(temp.empty());
  EXPECT_TRUE(Write(temp));
  EXPECT_TRUE(platform::MoveFileOver(temp, folder + u"\\placed.txt"));
  EXPECT_TRUE(platform::FileExists(folder + u"\\placed.txt"));
  EXPECT_FALSE(platform::FileExists(temp));
}

// The stand-in machine restarts never: a removal asked for at the next
// start is noted, and the real machine's list is left alone.
TEST_F(StandinMachine, RemovalsAtRestartAreOnlyNoted) {
  platform::PosixRemovalsAtRestart().clear();
  EXPECT_TRUE(platform::RemoveFileAtRestart(u"C:\\dir\\busy.dll"));
  EXPECT_EQ(platform::PosixRemovalsAtRestart(), std::vector<std::u16string>{u"C:\\dir\\busy.dll"});
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0,
                            KEY_QUERY_VALUE, &key),
            ERROR_SUCCESS);
  wchar_t value[4096] = {};
  DWORD size = sizeof value;
  const LSTATUS found = ::RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr,
                                           reinterpret_cast<BYTE*>(value), &size);
  ::RegCloseKey(key);
  if (found == ERROR_SUCCESS) {
    EXPECT_EQ(std::wstring(value, size / sizeof(wchar_t)).find(L"busy.dll"), std::wstring::npos);
  }
}

}  // namespace
