// glimmora-pack's help teaches: every option of every command with one
// example each, help for one command, and a typo answered with the word
// that was meant.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pack_run.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Each test runs glimmora-pack through RunPack in a fresh temporary folder, which SetUp makes with
// mkdtemp and TearDown removes, then checks the exit code and what the tool printed. The first
// test compares each command's own help with the full --help text. The second feeds misspelt
// options, a misspelt command and an unknown option, and expects exit code 2 with or without a
// suggestion on stderr.
class PackHelp : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "glimmora-pack-help-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX inside the buffer, so it is handed the string's own writable
    // storage; if it fails, the test stops before dir_ is set.
    ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload keeps a missing or half-removed folder from throwing during
    // teardown.
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_F(PackHelp, EveryCommandShowsItsOptionsAndAnExample) {
  const ToolRun all = RunPack(dir_, {"--help"});
  ASSERT_EQ(all.code, 0);
  const struct {
    const char* command;
    std::vector<const char*> options;
  } commands[] = {
      {"init", {"--name", "--version", "--company", "-o"}},
      {"build", {"-o", "--engine", "--level", "--best", "-j", "--json"}},
      {"list", {"--dest", "--json"}},
      {"verify", {"--json"}},
      {"extract", {"--list", "--dest", "--install-folder"}},
  };
  for (const auto& c : commands) {
    const ToolRun one = RunPack(dir_, {c.command, "--help"});
    EXPECT_EQ(one.code, 0) << c.command;
    // rfind from position 0 matches only at the very start, so the command's help must open with,
    // for example, "build: ".
    EXPECT_EQ(one.out.rfind(std::string(c.command) + ": ", 0), 0u) << one.out;
    EXPECT_NE(one.out.find(std::string("example: glimmora-pack ") + c.command), std::string::npos) << one.out;
    for (const char* option : c.options) {
      // The two leading spaces and the trailing space make the option match only as an entry of
      // its own, so "  -o " is not found inside "  --output".
      EXPECT_NE(one.out.find(std::string("  ") + option + " "), std::string::npos) << c.command << " " << option;
    }
    // Each command's help must appear word for word inside the full --help output.
    EXPECT_NE(all.out.find(one.out), std::string::npos) << "--help lacks the section of " << c.command;
  }
}

TEST_F(PackHelp, ATypoNamesTheClosestWordAndSomethingElseNamesNone) {
  const struct {
    std::vector<std::string> args;
    const char* hint;  // empty: no suggestion
  } cases[] = {
      {{"build", "p.json", "-o", "x.exe", "--levle", "3"}, "did you mean --level?"},
      {{"list", "p.exe", "--jsno"}, "did you mean --json?"},
      {{"bulid", "p.json"}, "did you mean build?"},
      {{"verify", "p.exe", "--compress-everything"}, ""},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunPack(dir_, c.args);
    // A typo and an unknown option both exit with 2, whether or not a suggestion follows.
    EXPECT_EQ(run.code, 2) << c.args[0];
    if (*c.hint) {
      EXPECT_NE(run.err.find(c.hint), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err.find("did you mean"), std::string::npos) << run.err;
    }
  }
}

}  // namespace
