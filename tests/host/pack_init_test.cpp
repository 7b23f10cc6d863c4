// glimmora-pack init: from a folder of files to a project that builds, and
// a package that extracts those files, with nothing but init and build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/pack_run.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// SetUp builds a fresh temporary folder holding app/App.exe and app/docs/readme.txt, the files the
// tests turn into a project; TearDown removes the folder. The first test chains init, build with
// the fixture engine, verify, list and extract, each step working on the previous one's output.
// The second test checks that init refuses to overwrite a file or to take a bad name or a missing
// source folder, and that it leaves every file as it was.
class PackInit : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "glimmora-pack-init-XXXXXX").string();
    ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
    dir_ = pattern;
    WriteText(dir_ / "app" / "App.exe", "the program");
    WriteText(dir_ / "app" / "docs" / "readme.txt", "read me");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_F(PackInit, AFolderBecomesAProjectThatBuildsAndExtractsItsFiles) {
  const fs::path project = dir_ / "release" / "app.json";
  // The release folder does not exist before init runs, yet the test expects init to succeed
  // writing into it.
  const ToolRun init = RunPack(dir_, {"init", (dir_ / "app").string(), "--name", "Lumen Viewer", "--version", "2.1",
                                      "--company", "Tavrin", "-o", project.string()});
  ASSERT_EQ(init.code, 0) << init.err;
  EXPECT_NE(init.out.find("next: glimmora-pack build"), std::string::npos) << init.out;

  const fs::path package = dir_ / "setup.exe";
  const fs::path engine = fs::path(GLIMMORA_FIXTURE_DIR) / "pack" / "engine.bin";
  const ToolRun build = RunPack(dir_, {"build", project.string(), "-o", package.string(), "--engine", engine.string()});
  ASSERT_EQ(build.code, 0) << build.err;
  EXPECT_EQ(RunPack(dir_, {"verify", package.string()}).code, 0);

  // The version and company passed to init must come back from list, so they travel through the
  // project into the built package.
  const ToolRun list = RunPack(dir_, {"list", package.string()});
  EXPECT_NE(list.out.find("version: 2.1"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("company: Tavrin"), std::string::npos) << list.out;

  const fs::path dest = dir_ / "machine";
  const ToolRun extract = RunPack(dir_, {"extract", package.string(), "--list", "Common", "--dest", dest.string()});
  ASSERT_EQ(extract.code, 0) << extract.err;
  // The --name given to init picks the install folder: "Lumen Viewer" puts App.exe at
  // dest/C/Program Files/Lumen Viewer/App.exe.
  const fs::path installed = dest / "C" / "Program Files" / "Lumen Viewer";
  EXPECT_EQ(ReadText(installed / "App.exe"), "the program");
  EXPECT_EQ(ReadText(installed / "docs" / "readme.txt"), "read me");
}

TEST_F(PackInit, NothingIsOverwrittenAndNamesThatCannotBeFoldersAreRefused) {
  const fs::path project = dir_ / "app.json";
  WriteText(project, "mine");
  const struct {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"init", (dir_ / "app").string(), "--name", "App", "-o", project.string()}, 1},  // exists
      {{"init", (dir_ / "app").string(), "--name", "CON", "-o", (dir_ / "b.json").string()}, 2},
      {{"init", (dir_ / "app").string(), "--name", "a/b", "-o", (dir_ / "c.json").string()}, 2},
      {{"init", (dir_ / "missing").string(), "--name", "App", "-o", (dir_ / "d.json").string()}, 1},
      {{"init", (dir_ / "app").string()}, 2},  // no name
  };
  for (const auto& c : cases) {
    const ToolRun run = RunPack(dir_, c.args);
    EXPECT_EQ(run.code, c.code) << c.args[3] << ": " << run.err;
    // Every refusal names the init command in its message, whatever its exit code.
    EXPECT_NE(run.err.find("glimmora-pack: init"), std::string::npos) << run.err;
  }
  // The refused init left the existing project file with its own contents.
  EXPECT_EQ(ReadText(project), "mine");
  // The init refused for the name CON must not have created its output file.
  EXPECT_FALSE(fs::exists(dir_ / "b.json"));
}

}  // namespace
