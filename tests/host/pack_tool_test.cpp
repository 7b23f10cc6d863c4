// glimmora-pack as authors run it: the built program, its exit codes, its
// output and the packages it writes, driven with the fixture project in
// tests/fixtures/pack (the example of the README).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/pack_run.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

// kTool is the built program; SetUp stops each test early when it is missing, so later failures
// are not blamed on the package.
const fs::path kTool = PackTool();
// Each test reads the fixture project from here, or from copies of it.
const fs::path kFixture = fs::path(GLIMMORA_FIXTURE_DIR) / "pack";

// The fixture's packed files: the tree path verify prints, the source below
// tests/fixtures/pack, and where the file lands below the extraction folder
// with the default install folder.
struct FixtureFile {
  // The extract list's name, as verify prints it before the colon of a damaged stream's name.
  const char* list;
  // The tree path verify prints; Streams uses it as its map key.
  const char* treePath;
  // Relative to the fixture folder, and the text the build prints after "packed ".
  const char* source;
  // Relative to the --dest folder, whose first component is the drive letter, e.g. C for C:\.
  const char* landsAt;
};

// Seven entries, six in Common and one in English; several tests compare counts against std::size
// of this table, so adding a fixture file means adding its row here.
const FixtureFile kFixtureFiles[] = {
    {"Common", "[ProgramFilesFolder]\\Glimmora\\Glimmora.exe", "files/Glimmora.exe",
     "C/Program Files/Glimmora/Glimmora.exe"},
    {"Common", "[ProgramFilesFolder]\\Glimmora\\gui\\skin.ini", "files/gui/skin.ini",
     "C/Program Files/Glimmora/gui/skin.ini"},
    {"Common", "[ProgramFilesFolder]\\Glimmora\\help\\faq.html", "files/help/faq.html",
     "C/Program Files/Glimmora/help/faq.html"},
    {"Common", "[ProgramFilesFolder]\\Glimmora\\help\\images\\logo.txt", "files/help/images/logo.txt",
     "C/Program Files/Glimmora/help/images/logo.txt"},
    {"Common", "[ProgramFilesFolder]\\Glimmora\\help\\index.html", "files/help/index.html",
     "C/Program Files/Glimmora/help/index.html"},
    {"Common", "[SystemFolder]\\glimhook.dll", "files/glimhook.dll", "C/windows/system32/glimhook.dll"},
    {"English", "[ProgramFilesFolder]\\Glimmora\\lang\\strings.ini", "files/lang/en/strings.ini",
     "C/Program Files/Glimmora/lang/strings.ini"},
};

// Each test gets its own temporary folder, created in SetUp and removed in TearDown.
class PackToolTest : public testing::Test {
 protected:
  void SetUp() override {
    // The tool's presence is checked before anything else, so a missing build gives one clear
    // failure instead of a failed run in every check.
    ASSERT_TRUE(fs::exists(kTool)) << kTool << " is missing: build the glimmora-pack target";
    std::string pattern = (fs::temp_directory_path() / "glimmora-pack-test-XXXXXX").string();
    // mkdtemp fills in the six X characters in place and returns null on failure.
    ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Runs the tool with stdout and stderr caught in files.
  ToolRun Pack(const std::vector<std::string>& args) { return RunPack(dir_, args); }

  // Builds the fixture project; the package's path.
  fs::path BuildFixture(ToolRun* build = nullptr) {
    // A fixed name inside the test's folder, so repeated builds overwrite one file.
    const fs::path package = dir_ / "GlimmoraSetup.exe";
    const ToolRun run = Pack({"build", (kFixture / "glimmora.json").string(), "-o", package.string()});
    EXPECT_EQ(run.code, 0) << run.err;
    // The run is copied out only when asked for, so callers can inspect the build's stdout and
    // stderr.
    if (build != nullptr) *build = run;
    return package;
  }

  // Each file stream of a package as verify lists it: tree path -> offset, packed size.
  std::map<std::string, std::pair<long, long>> Streams(const fs::path& package) {
    // Keyed by tree path; two streams with one path would collapse into a single entry.
    std::map<std::string, std::pair<long, long>> streams;
    for (const std::string& line : Lines(Pack({"verify", package.string()}).out)) {
      std::istringstream fields(line);
      long offset = 0, packed = 0;
      std::string status, list, path;
      // Only lines that read as two numbers followed by three words count, so headers and table
      // rows drop out; the path is read up to the first whitespace, which suits the fixture's tree
      // paths because they contain no spaces.
      if (fields >> offset >> packed >> status >> list >> path) streams[path] = {offset, packed};
    }
    return streams;
  }

  // The index stream's offset and packed size, from the table row verify prints.
  std::pair<long, long> IndexStream(const fs::path& package) {
    for (const std::string& line : Lines(Pack({"verify", package.string()}).out)) {
      long offset = 0, packed = 0;
      // The leading space skips indentation, "row 0" must match literally, %*s skips the row's
      // name, and the result is 2 only when both numbers were read, e.g. from "  row 0 NAME offset
      // 1234, packed 567".
      if (std::sscanf(line.c_str(), " row 0 %*s offset %ld, packed %ld", &offset, &packed) == 2) {
        return {offset, packed};
      }
    }
    // A non-fatal failure; the zeros returned let the caller go on.
    ADD_FAILURE() << "verify shows no index row";
    return {0, 0};
  }

  fs::path dir_;
};

TEST_F(PackToolTest, BuildListVerifyExtractGivesBackTheSameBytes) {
  // Passed in so the build's own output can be checked as well as its package.
  ToolRun build;
  const fs::path package = BuildFixture(&build);
  // The build's stdout reports the package it wrote.
  EXPECT_NE(build.out.find("wrote "), std::string::npos) << build.out;
  // Not a terminal: one plain line per packed file, with its size.
  for (const FixtureFile& file : kFixtureFiles) {
    // For example "packed files/gui/skin.ini (N -> ", where N is the source's size in bytes; the
    // packed size after the arrow is left open.
    const std::string line = std::string("packed ") + file.source + " (" +
                             std::to_string(fs::file_size(kFixture / file.source)) + " -> ";
    // Per-file progress goes to stderr.
    EXPECT_NE(build.err.find(line), std::string::npos) << line << "\n" << build.err;
  }
  // No log path is given on the command line, and the build log still appears beside the package.
  EXPECT_TRUE(fs::exists(package.string() + ".log")) << "the build log goes next to the package by default";

  const ToolRun verify = Pack({"verify", package.string()});
  // A freshly built package verifies with exit code 0.
  EXPECT_EQ(verify.code, 0) << verify.out << verify.err;
  // verify lists exactly one stream per fixture file.
  EXPECT_EQ(Streams(package).size(), std::size(kFixtureFiles));

  const fs::path dest = dir_ / "machine";
  // Both lists are extracted into one folder, as an install of the two would be.
  for (const char* list : {"Common", "English"}) {
    // Each list is extracted with a command of its own.
    const ToolRun extract = Pack({"extract", package.string(), "--list", list, "--dest", dest.string()});
    EXPECT_EQ(extract.code, 0) << extract.err;
  }
  std::set<std::string> expected;
  for (const FixtureFile& file : kFixtureFiles) {
    // The set of files expected below the extraction folder, checked as a whole afterwards.
    expected.insert(file.landsAt);
    // Each extracted file must match its source byte for byte.
    EXPECT_EQ(ReadText(dest / file.landsAt), ReadText(kFixture / file.source)) << file.landsAt;
  }
  // Nothing else: the inflated index and the stand-in folders stay out of it.
  EXPECT_EQ(FilesBelow(dest), expected);
}

// Each command works in a stand-in root of its own below the temporary
// folder and removes it at its end: the stand-in folders a package's index
// names never pile up in a folder that other runs share.
TEST_F(PackToolTest, EveryCommandLeavesTheTemporaryFolderAsItWas) {
  // The package for the list, verify and extract runs is built before the temporary folder is
  // redirected.
  const fs::path package = BuildFixture();
  const fs::path temp = dir_ / "tmp";
  // Created empty, so any file left by a command shows up as a non-empty folder.
  fs::create_directories(temp);
  // One command of each kind, all run with the same temporary folder.
  const std::vector<std::vector<std::string>> commands = {
      {"build", (kFixture / "glimmora.json").string(), "-o", (dir_ / "again.exe").string()},
      {"list", package.string()},
      {"verify", package.string()},
      {"extract", package.string(), "--list", "Common", "--dest", (dir_ / "machine").string()},
  };
  for (const std::vector<std::string>& args : commands) {
    // TMPDIR is given only to this child run, so each command works under the test's own folder.
    const ToolRun run = RunPack(dir_, args, {"TMPDIR=" + temp.string()});
    EXPECT_EQ(run.code, 0) << args[0] << "\n" << run.err;
    // Checked after every command, so the message names the command that left files behind.
    EXPECT_TRUE(fs::is_empty(temp)) << args[0] << " left files in the temporary folder";
  }
}

// The README's example is the fixture the tests build, so it stays one that works.
TEST(PackReadme, ExampleIsTheFixtureProject) {
  // README.md sits two folders above the fixture folder.
  const std::string readme = ReadText(fs::path(GLIMMORA_FIXTURE_DIR) / ".." / ".." / "README.md");
  // The section heading must stand on a line of its own.
  const size_t section = readme.find("\n## glimmora-pack\n");
  ASSERT_NE(section, std::string::npos) << "README.md has no glimmora-pack section";
  // The search starts at the section, so a JSON example earlier in the README is not taken.
  const size_t start = readme.find("```json\n", section);
  ASSERT_NE(start, std::string::npos) << "the glimmora-pack section has no JSON example";
  // The closing fence is searched after the opening one's 8 characters, so the opening fence is
  // not found again.
  const size_t end = readme.find("```", start + 8);
  ASSERT_NE(end, std::string::npos);
  // An exact comparison, trailing newline included: the README example must be the fixture file as
  // written.
  EXPECT_EQ(readme.substr(start + 8, end - start - 8), ReadText(kFixture / "glimmora.json"));
}

// --install-folder moves only the files below the destination root, while files under another
// predefined folder stay where they are.
TEST_F(PackToolTest, InstallFolderMovesOnlyTheDestinationRoot) {
  const fs::path package = BuildFixture();
  // Each case names a file that must exist after extraction with that install folder.
  const struct {
    const char* installFolder;
    const char* list;
    const char* file;
  } cases[] = {
      {"D:\\Apps\\Glim", "Common", "D/Apps/Glim/Glimmora.exe"},
      {"D:\\Apps\\Glim\\", "Common", "D/Apps/Glim/help/images/logo.txt"},
      {"D:\\Apps\\Glim", "Common", "C/windows/system32/glimhook.dll"},
      {"E:\\", "English", "E/lang/strings.ini"},
  };
  // The third case keeps glimhook.dll on C even though the install folder is on D, and the second
  // shows that a trailing backslash makes no difference.
  for (const auto& c : cases) {
    const fs::path dest = dir_ / "machine";
    // Cleared before each case, so a file left by an earlier case cannot make a later one pass.
    fs::remove_all(dest);
    const ToolRun run = Pack({"extract", package.string(), "--list", c.list, "--dest", dest.string(),
                          "--install-folder", c.installFolder});
    EXPECT_EQ(run.code, 0) << c.installFolder << ": " << run.err;
    // The drive letter becomes the first folder below dest, so D:\Apps\Glim\Glimmora.exe lands at
    // D/Apps/Glim/Glimmora.exe.
    EXPECT_TRUE(fs::is_regular_file(dest / c.file)) << c.installFolder << " " << c.file << "\n" << run.out;
  }
}

// list prints the package's records and each file's resolved target.
TEST_F(PackToolTest, ListShowsEachFilesTargetAndTheRecords) {
  const fs::path package = BuildFixture();
  // extra holds the options added to list, and shown the texts its output must contain.
  const struct {
    std::vector<std::string> extra;
    std::vector<std::string> shown;
  } cases[] = {
      {{},
       {"trailer: magic 0 bytes from the end, 1 table row", "product: Glimmora", "  version: 3.5.0.1",
        "  install folder token: [ProgramFilesFolder] (id 38)", "author: Tavrin",
        "  languages: English (United States) (0x0409)", "list \"Common\":", "list \"English\":",
        "Glimmora.exe  -> C:\\Program Files\\Glimmora\\Glimmora.exe  (",
        "logo.txt  -> C:\\Program Files\\Glimmora\\help\\images\\logo.txt  (",
        "glimhook.dll  -> C:\\windows\\system32\\glimhook.dll  (",
        "strings.ini  -> C:\\Program Files\\Glimmora\\lang\\strings.ini  ("}},
      {{"--dest", "D:\\Apps\\Glim"},
       {"Glimmora.exe  -> D:\\Apps\\Glim\\Glimmora.exe  (", "glimhook.dll  -> C:\\windows\\system32\\glimhook.dll  (",
        "strings.ini  -> D:\\Apps\\Glim\\lang\\strings.ini  ("}},
  };
  // The first case uses the default install folder and the second moves it with --dest, while
  // glimhook.dll stays on C in both.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"list", package.string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ToolRun run = Pack(args);
    EXPECT_EQ(run.code, 0) << run.err;
    // A substring search that ignores order and position; each target line ends with "  (", so the
    // size that follows is left open.
    for (const std::string& text : c.shown) EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  }
}

// Damaging any single stream makes verify name that stream, and only that one.
TEST_F(PackToolTest, VerifyNamesEachDamagedStream) {
  const fs::path package = BuildFixture();
  const auto streams = Streams(package);
  // Asserted first, so at() below cannot miss a tree path.
  ASSERT_EQ(streams.size(), std::size(kFixtureFiles));
  // The sound bytes are kept, and each case damages a fresh copy of them.
  const std::string sound = ReadText(package);
  for (const FixtureFile& file : kFixtureFiles) {
    const auto stream = streams.at(file.treePath);
    std::string damaged = sound;
    // The middle byte of the stream, e.g. offset 1000 and packed size 300 give byte 1150; XOR with
    // 0xFF flips all its bits, so it always changes.
    damaged[static_cast<size_t>(stream.first + stream.second / 2)] ^= 0xFF;
    const fs::path copy = dir_ / "damaged.exe";
    // The same copy is overwritten on each pass while the original package stays sound.
    WriteText(copy, damaged);
    const ToolRun run = Pack({"verify", copy.string()});
    EXPECT_NE(run.code, 0) << file.treePath;
    // Named as list, colon, tree path, e.g. "Common:[SystemFolder]\glimhook.dll".
    const std::string named = std::string("damaged stream of ") + file.list + ":" + file.treePath;
    EXPECT_NE(run.err.find(named), std::string::npos) << named << "\n" << run.err;
    // Exactly one stderr line: damage in one stream is not reported against any other.
    EXPECT_EQ(Lines(run.err).size(), 1u) << "only the damaged file is reported:\n" << run.err;
  }

  // The index: without it no file can be found, so that is the report.
  const auto index = IndexStream(package);
  // Damaged in the middle of the stream, in the same way as the file streams above.
  std::string damaged = sound;
  damaged[static_cast<size_t>(index.first + index.second / 2)] ^= 0xFF;
  WriteText(dir_ / "damaged.exe", damaged);
  const ToolRun run = Pack({"verify", (dir_ / "damaged.exe").string()});
  EXPECT_NE(run.code, 0);
  // A damaged index is reported as such rather than as damaged files.
  EXPECT_NE(run.err.find("damaged index stream"), std::string::npos) << run.err;
}

// The packer sorts a folder's entries itself and keeps empty folders.
TEST_F(PackToolTest, DirEntriesAreSortedAndKeepEmptyFolders) {
  const fs::path project = dir_ / "project";
  // Made out of order, so that the listing order is the packer's doing.
  WriteText(project / "stage/zeta.txt", "last");
  WriteText(project / "stage/Beta/inner.txt", "inner");
  WriteText(project / "stage/alpha.txt", "first");
  // A folder with no files, which the extraction below must still create.
  fs::create_directories(project / "stage/empty");
  fs::copy_file(kFixture / "engine.bin", project / "engine.bin");
  // A folder source under [ProgramFilesFolder], named Glimmora and marked as the destination root.
  WriteText(project / "p.json", R"({
    "product": {"name": "Glimmora", "engine": "engine.bin"},
    "lists": [{"name": "Common", "entries": [{"predefined": "[ProgramFilesFolder]", "entries": [
      {"dir": "stage", "name": "Glimmora", "destinationRoot": true}]}]}]})");
  const fs::path package = dir_ / "p.exe";
  // The package must build before its listing is checked.
  ASSERT_EQ(Pack({"build", (project / "p.json").string(), "-o", package.string()}).code, 0);

  std::vector<std::string> names;
  for (const std::string& line : Lines(Pack({"list", package.string()}).out)) {
    // Strips the indent; min guards a line of spaces only, where find_first_not_of returns npos
    // and substr at size() gives an empty string.
    const std::string entry = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    for (const char* name : {"alpha.txt", "Beta\\", "inner.txt", "empty\\", "zeta.txt"}) {
      // rfind from position 0 is a prefix test, so "inner.txt" only matches lines that begin with
      // it.
      if (entry.rfind(name, 0) == 0) names.push_back(name);
    }
  }
  // "Beta\" sorts before "alpha.txt" because 'B' (0x42) is below 'a' (0x61): the order is by
  // character code, not case-folded, and inner.txt follows its folder directly.
  EXPECT_EQ(names, (std::vector<std::string>{"Beta\\", "inner.txt", "alpha.txt", "empty\\", "zeta.txt"}));

  const fs::path dest = dir_ / "machine";
  ASSERT_EQ(Pack({"extract", package.string(), "--list", "Common", "--dest", dest.string()}).code, 0);
  // Extraction recreates the subfolder along with its file.
  EXPECT_EQ(ReadText(dest / "C/Program Files/Glimmora/Beta/inner.txt"), "inner");
  // The empty folder survives extraction as a folder.
  EXPECT_TRUE(fs::is_directory(dest / "C/Program Files/Glimmora/empty"));
}

// A folder of thousands of files packs whole, and two of its names that
// differ only in case are still found. (Names are looked up in a hashed
// index; comparing each with all before it took seconds at this size.)
TEST_F(PackToolTest, DirOfThousandsOfFilesPacksWholeAndFindsCaseTwins) {
  // A project folder separate from the fixture, holding only this test's files.
  const fs::path project = dir_ / "project";
  constexpr int kFiles = 3000;
  // Names from f10000.txt to f12999.txt, all of one width.
  for (int i = 0; i < kFiles; ++i) WriteText(project / "stage" / ("f" + std::to_string(10000 + i) + ".txt"), "x");
  fs::copy_file(kFixture / "engine.bin", project / "engine.bin");
  WriteText(project / "p.json", R"({
    "product": {"name": "Glimmora", "engine": "engine.bin"},
    "lists": [{"name": "Common", "entries": [{"predefined": "[ProgramFilesFolder]", "entries": [
      {"dir": "stage", "name": "Glimmora", "destinationRoot": true}]}]}]})");
  const fs::path package = dir_ / "p.exe";
  // All 3000 files of the folder go into a single build.
  const ToolRun build = Pack({"build", (project / "p.json").string(), "-o", package.string()});
  ASSERT_EQ(build.code, 0) << build.err;
  // The build's stdout counts every file, "3000 files".
  EXPECT_NE(build.out.find(std::to_string(kFiles) + " files"), std::string::npos) << build.out;

  // f12345.txt is one of the generated files (10000 + 2345), so this name differs from it only in
  // case.
  WriteText(project / "stage" / "F12345.TXT", "twin");
  const ToolRun twins = Pack({"build", (project / "p.json").string(), "-o", package.string()});
  // Exit code 1, the code for a faulty project, as the fault-case test below expects.
  EXPECT_EQ(twins.code, 1);
  // The build reports the clash by the second name.
  EXPECT_NE(twins.err.find("a second entry named \"F12345.TXT\" in one folder"), std::string::npos) << twins.err;
}

// Each faulty project gives exactly one stderr line that names the file, the JSON path of the
// fault and the problem.
TEST_F(PackToolTest, ProjectFaultsAreOneLineNamingTheFileAndThePlace) {
  const fs::path project = dir_ / "project";
  // A full copy, so the cases can overwrite p.json and relative sources still resolve.
  fs::copy(kFixture, project, fs::copy_options::recursive);
  // Spliced into a product's keys; cases that leave it out test a missing engine.
  const std::string engine = R"("engine": "engine.bin")";
  // A project around one Common list's entries; `product` is spliced in.
  const auto Project = [](const std::string& product, const std::string& entries) {
    // Builds {"product": {"name": "Glimmora"...}, "lists": [{"name": "Common", "entries":
    // [...]}]}; product must begin with a comma when it is not empty.
    return R"({"product": {"name": "Glimmora")" + product + R"(}, "lists": [{"name": "Common", "entries": [)" +
           entries + "]}]}";
  };
  // Opens a [ProgramFilesFolder] entry whose entries array each case closes with "]}".
  const std::string in_programs = R"({"predefined": "[ProgramFilesFolder]", "entries": [)";
  // what names the case in messages; extra holds added options; message is text the one error line
  // must contain.
  const struct {
    const char* what;
    std::string json;
    std::vector<std::string> extra;
    std::string message;
  } cases[] = {
      {"unknown token", Project(", " + engine, R"({"predefined": "[ProgramFileFolder]"})"), {},
       R"(p.json: lists[0].entries[0].predefined: unknown predefined folder "[ProgramFileFolder]")"},
      {"unknown install folder token", Project(", " + engine + R"(, "installFolderToken": "[Nowhere]")", ""), {},
       R"(p.json: product.installFolderToken: unknown predefined folder "[Nowhere]")"},
      {"missing source", Project(", " + engine, in_programs + R"({"file": "files/Missing.exe"}]})"), {},
       R"(p.json: lists[0].entries[0].entries[0].file: source "files/Missing.exe" does not exist)"},
      {"parent reference as name",
       Project(", " + engine, in_programs + R"({"file": "files/Glimmora.exe", "name": "..\\evil.exe"}]})"), {},
       R"(p.json: lists[0].entries[0].entries[0].name: "..\evil.exe" cannot be a file name)"},
      {"drive in a name", Project(", " + engine, in_programs + R"({"file": "files/Glimmora.exe", "name": "C:x"}]})"),
       {}, R"(p.json: lists[0].entries[0].entries[0].name: "C:x" cannot be a file name)"},
      {"dot-dot folder", Project(", " + engine, in_programs + R"({"folder": ".."}]})"), {},
       R"(p.json: lists[0].entries[0].entries[0].folder: ".." cannot be a file name)"},
      {"malformed JSON", R"({"product": {"name": "Glimmora",)", {}, "p.json: malformed JSON: "},
      {"no engine", Project("", ""), {}, "p.json: product.engine: no engine image"},
      {"engine missing", Project(R"(, "engine": "nope.bin")", ""), {},
       R"(p.json: product.engine: engine image "nope.bin" does not exist)"},
      {"--engine missing", Project(", " + engine, ""), {"--engine", (dir_ / "nope.bin").string()},
       "--engine: engine image"},
      {"file at the top", Project(", " + engine, R"({"file": "files/Glimmora.exe"})"), {},
       "p.json: lists[0].entries[0]: the top of a list holds only predefined folders"},
      {"nested predefined", Project(", " + engine, in_programs + R"({"predefined": "[SystemFolder]"}]})"), {},
       "p.json: lists[0].entries[0].entries[0]: a predefined folder stands only at the top of a list"},
      {"two files of one name",
       Project(", " + engine, in_programs + R"({"file": "files/Glimmora.exe"}, {"file": "files/gui/skin.ini",
        "name": "GLIMMORA.EXE"}]})"),
       {}, R"(p.json: lists[0].entries[0].entries[1].name: a second entry named "Glimmora.exe")"},
      {"misspelt key", Project(", " + engine, in_programs + R"({"folder": "G", "destinatonRoot": true}]})"), {},
       "p.json: lists[0].entries[0].entries[0].destinatonRoot: unknown key"},
      {"file named as dir", Project(", " + engine, in_programs + R"({"dir": "files/Glimmora.exe"}]})"), {},
       R"(p.json: lists[0].entries[0].entries[0].dir: source "files/Glimmora.exe" is not a folder)"},
      {"dir named as file", Project(", " + engine, in_programs + R"({"file": "files/gui"}]})"), {},
       R"(p.json: lists[0].entries[0].entries[0].file: source "files/gui" is a folder)"},
      {"no Common list",
       R"({"product": {"name": "G", "engine": "engine.bin"}, "lists": [{"name": "English", "entries": []}]})", {},
       R"(p.json: lists: no list named "Common")"},
      {"language id out of range",
       R"({"product": {"name": "G", "engine": "engine.bin"}, "project": {"languages": [{"name": "E", "id": 70000}]},
         "lists": [{"name": "Common"}]})",
       {}, "p.json: project.languages[0].id: expected a language id"},
      {"output over the engine", Project(", " + engine, ""), {"-o", (project / "engine.bin").string()},
       "-o: \"" + (project / "engine.bin").string() + "\" is the engine image"},
      {"device name", Project(", " + engine, in_programs + R"({"file": "files/Glimmora.exe", "name": "con.exe"}]})"),
       {}, R"(p.json: lists[0].entries[0].entries[0].name: "con.exe" cannot be a file name)"},
      {"device name as a folder", Project(", " + engine, in_programs + R"({"folder": "LPT1"}]})"), {},
       R"(p.json: lists[0].entries[0].entries[0].folder: "LPT1" cannot be a file name)"},
      {"trailing dot", Project(", " + engine, in_programs + R"({"folder": "Glimmora."}]})"), {},
       R"(p.json: lists[0].entries[0].entries[0].folder: "Glimmora." cannot be a file name)"},
      {"name longer than a file name",
       Project(", " + engine, in_programs + R"({"file": "files/Glimmora.exe", "name": ")" + std::string(256, 'n') +
                                  R"("}]})"),
       {}, "p.json: lists[0].entries[0].entries[0].name: \"" + std::string(256, 'n') + "\" cannot be a file name"},
      {"control characters in a name are shown escaped",
       Project(", " + engine, in_programs + R"({"file": "files/\u001b]0;title\u0007.exe"}]})"), {},
       R"(p.json: lists[0].entries[0].entries[0].file: source "files/\x1B]0;title\x07.exe" does not exist)"},
      {"build log over a source",
       R"({"product": {"name": "G", "engine": "engine.bin"}, "project": {"buildLog": "files/Glimmora.exe"},
         "lists": [{"name": "Common", "entries": [)" + in_programs + R"({"file": "files/Glimmora.exe"}]}]}]})",
       {}, "p.json: project.buildLog: \"" + (project / "files/Glimmora.exe").string() + "\" is a source file"},
      {"build log over the engine",
       R"({"product": {"name": "G", "engine": "engine.bin"}, "project": {"buildLog": "engine.bin"},
         "lists": [{"name": "Common"}]})",
       {}, "p.json: project.buildLog: \"" + (project / "engine.bin").string() + "\" is the engine image"},
      {"build log over the project file",
       R"({"product": {"name": "G", "engine": "engine.bin"}, "project": {"buildLog": "./p.json"},
         "lists": [{"name": "Common"}]})",
       {}, "p.json: project.buildLog: \"" + (project / "p.json").string() + "\" is the project file"},
      {"build log that is a folder",
       R"({"product": {"name": "G", "engine": "engine.bin"}, "project": {"buildLog": "files"},
         "lists": [{"name": "Common"}]})",
       {}, "p.json: project.buildLog: \"" + (project / "files").string() + "\" is a folder"},
  };
  // Saved so that each case can check the engine image was not overwritten, which the case that
  // aims -o at the engine relies on.
  const std::string engine_bytes = ReadText(project / "engine.bin");
  for (const auto& c : cases) {
    // Each case replaces p.json, so no case depends on another.
    WriteText(project / "p.json", c.json);
    const fs::path package = dir_ / "out.exe";
    std::vector<std::string> args = {"build", (project / "p.json").string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    // A case that gives its own -o keeps it; every other case writes to out.exe.
    if (std::find(c.extra.begin(), c.extra.end(), "-o") == c.extra.end()) {
      args.insert(args.end(), {"-o", package.string()});
    }
    // The build runs in the test's folder, with the case's options after the project path.
    const ToolRun run = Pack(args);
    // Code 1 for a faulty project, apart from 2 for command line mistakes.
    EXPECT_EQ(run.code, 1) << c.what;
    EXPECT_EQ(Lines(run.err).size(), 1u) << c.what << ":\n" << run.err;
    // rfind at 0 is a prefix test: the line starts with the program's name.
    EXPECT_EQ(run.err.rfind("glimmora-pack: ", 0), 0u) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\nwanted: " << c.message << "\ngot:    " << run.err;
    // No package at all, not even a partial one, follows a fault.
    EXPECT_FALSE(fs::exists(package)) << c.what << ": nothing is written for a faulty project";
    // The engine image is left byte for byte as it was.
    EXPECT_EQ(ReadText(project / "engine.bin"), engine_bytes) << c.what;
    // The packed source is left untouched, which the build log cases that point at a source rely
    // on.
    EXPECT_EQ(ReadText(project / "files/Glimmora.exe"), ReadText(kFixture / "files/Glimmora.exe")) << c.what;
    // With the control character case, the raw ESC byte must appear in the message only in escaped
    // form.
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << c.what << ": a terminal control reached the screen";
  }
}

// An unknown list or an unusable install folder is refused before anything is written.
TEST_F(PackToolTest, ExtractRefusesUnknownListsAndUnsafeInstallFolders) {
  const fs::path package = BuildFixture();
  const fs::path dest = dir_ / "machine";
  const struct {
    const char* list;
    const char* installFolder;  // null: the default
    // Part of the single error line extract must print.
    const char* message;
  } cases[] = {
      {"French", nullptr,
       R"(extracting list "French" failed: EXTRACT_ERR_NOT_FOUND (1010), no extract list of that name; the package has "Common", "English")"},
      {"Common", "Program Files\\Glimmora", "--install-folder \"Program Files\\Glimmora\": expected a folder on a drive"},
      {"Common", "C:\\Apps\\..\\..\\..\\etc", "--install-folder \"C:\\Apps\\..\\..\\..\\etc\": expected"},
      {"Common", "\\\\server\\share", "--install-folder \"\\\\server\\share\": expected"},
      {"Common", "C:/Apps", "--install-folder \"C:/Apps\": expected"},
  };
  // Every case extracts into the same dest, which must still be empty afterwards.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"extract", package.string(), "--list", c.list, "--dest", dest.string()};
    // Without a case value the option is left off, so the default install folder applies.
    if (c.installFolder != nullptr) args.insert(args.end(), {"--install-folder", c.installFolder});
    const ToolRun run = Pack(args);
    EXPECT_EQ(run.code, 1) << c.message;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.message << "\n" << run.err;
    // Either dest was never created or nothing was written inside it.
    EXPECT_TRUE(!fs::exists(dest) || FilesBelow(dest).empty()) << c.message;
  }
}

// A missing, foreign or cut package gives one error line and exit code 1 for each command.
TEST_F(PackToolTest, DamagedOrMissingPackagesAreReportedNotCrashedOn) {
  // 5000 bytes of 'x' with no package trailer.
  WriteText(dir_ / "plain.bin", std::string(5000, 'x'));
  const fs::path package = BuildFixture();
  std::string text = ReadText(package);
  // Losing the final three bytes leaves the trailer unreadable, which verify reports as a damaged
  // trailer.
  WriteText(dir_ / "short.exe", text.substr(0, text.size() - 3));  // the magic cut
  // The same missing file is tried with list, verify and extract, and each must name it.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"list", (dir_ / "none.exe").string()}, "none.exe: no such file"},
      {{"verify", (dir_ / "none.exe").string()}, "none.exe: no such file"},
      {{"extract", (dir_ / "none.exe").string(), "--list", "Common", "--dest", (dir_ / "m").string()},
       "none.exe: no such file"},
      {{"list", (dir_ / "plain.bin").string()}, "plain.bin: not a package"},
      {{"verify", (dir_ / "plain.bin").string()}, "plain.bin: damaged trailer: EXTRACT_ERR_SIGNATURE (1001)"},
      {{"extract", (dir_ / "plain.bin").string(), "--list", "Common", "--dest", (dir_ / "m").string()},
       "plain.bin: cannot read the package: EXTRACT_ERR_SIGNATURE (1001)"},
      {{"verify", (dir_ / "short.exe").string()}, "short.exe: damaged trailer"},
  };
  // Each case runs its own command and expects a single stderr line containing the message.
  for (const auto& c : cases) {
    const ToolRun run = Pack(c.args);
    EXPECT_EQ(run.code, 1) << c.message;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.message << "\n" << run.err;
  }
}

// Authors publish the digest a build prints: the same project gives the
// same package, and so the same digest, whatever the number of threads and
// wherever the project and the package lie.
TEST_F(PackToolTest, BuildIsReproducibleAndPrintsItsDigest) {
  // Builds the project under the given folder and returns the 64-character digest from the first
  // stdout line that starts with "SHA-256 ".
  const auto digest_of = [&](const fs::path& project, const fs::path& package, const std::vector<std::string>& options) {
    std::vector<std::string> args = {"build", (project / "glimmora.json").string(), "-o", package.string()};
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun run = Pack(args);
    // A failed build is reported here, and the search for the digest still runs.
    EXPECT_EQ(run.code, 0) << run.err;
    const std::string prefix = "SHA-256 ";
    for (const std::string& line : Lines(run.out)) {
      if (line.rfind(prefix, 0) != 0) continue;
      // 64 hex characters: the 32 bytes of a SHA-256 digest.
      const std::string digest = line.substr(prefix.size(), 64);
      // Lowercase hex only.
      EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos) << line;
      // Two spaces and the package path follow the digest, and nothing else.
      EXPECT_EQ(line.substr(prefix.size() + 64), "  " + package.string());
      return digest;
    }
    // Non-fatal; the empty string returned then differs from any real digest in the comparisons
    // below.
    ADD_FAILURE() << "no digest in " << run.out;
    return std::string();
  };
  // The same project in two checkouts, built into two folders.
  const fs::path here = dir_ / "a" / "pack", there = dir_ / "b" / "deeper" / "pack";
  // Copies the whole fixture, engine and sources included.
  for (const fs::path& copy : {here, there}) {
    fs::create_directories(copy.parent_path());
    fs::copy(kFixture, copy, fs::copy_options::recursive);
  }
  // Two output folders, so both packages carry the same file name.
  fs::create_directories(dir_ / "out1");
  fs::create_directories(dir_ / "out2");
  // One name in two folders, so only the folder differs between the outputs.
  const fs::path first = dir_ / "out1" / "GlimmoraSetup.exe", second = dir_ / "out2" / "GlimmoraSetup.exe";

  // "-j", "1" as two arguments here, and "-j3" as one below: both spellings are accepted.
  const std::string one_thread = digest_of(here, first, {"-j", "1"});
  // A different checkout, folder and thread count still give the same digest.
  EXPECT_EQ(digest_of(there, second, {"-j3"}), one_thread);
  // The files themselves match, not only the digests printed.
  EXPECT_EQ(ReadText(first), ReadText(second));
  // --best matches --level 12, whatever the thread count and the output folder.
  EXPECT_EQ(digest_of(here, first, {"--best", "--jobs=2"}), digest_of(here, second, {"--level", "12"}));
  // Level 1 gives other bytes than level 6, so the level does reach the package; this build is the
  // last one written to first.
  EXPECT_NE(digest_of(here, first, {"--level", "1"}), one_thread);
  // Verifies the level 1 package that the previous line just wrote to first.
  EXPECT_EQ(Pack({"verify", first.string()}).code, 0);
}

// Command line mistakes exit with 2, apart from 1 for faulty projects and packages.
TEST_F(PackToolTest, CommandLineMistakesGiveUsage) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "usage: glimmora-pack build"},
      {{"pack", "x"}, "unknown command \"pack\""},
      {{"build", "p.json"}, "build: missing -o OUT"},
      {{"build", "p.json", "-o"}, "build: -o needs a value"},
      {{"build", "-o", "x.exe"}, "build: missing PROJECT.json"},
      {{"build", "p.json", "-o", "a", "-o", "b"}, "build: -o given twice"},
      {{"list", "a.exe", "b.exe"}, "list: one PKG only"},
      {{"verify", "a.exe", "--dest", "x"}, "verify: unknown option --dest"},
      {{"extract", "a.exe", "--list", "Common"}, "extract: missing --dest"},
      {{"build", "p.json", "-o", "x", "--level", "13"}, "build: --level takes a number from 1 to 12, not \"13\""},
      {{"build", "p.json", "-o", "x", "--level", "-1"}, "build: --level takes a number from 1 to 12"},
      {{"build", "p.json", "-o", "x", "--level=6x"}, "build: --level takes a number from 1 to 12"},
      {{"build", "p.json", "-o", "x", "--best", "--level", "3"}, "build: --best and --level exclude each other"},
      {{"build", "p.json", "-o", "x", "-j", "0"}, "build: -j takes a number of threads from 1 to 256"},
      {{"build", "p.json", "-o", "x", "-jmany"}, "build: -j takes a number of threads"},
      {{"list", "a.exe", "--best"}, "list: unknown option --best"},
  };
  // Only the exit code and a substring of stderr are checked for each mistake.
  for (const auto& c : cases) {
    const ToolRun run = Pack(c.args);
    // Code 2 for every usage error, including an empty command line.
    EXPECT_EQ(run.code, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.message << "\n" << run.err;
  }
  // --help is not a mistake: it exits with 0.
  const ToolRun help = Pack({"--help"});
  EXPECT_EQ(help.code, 0);
  // The help text goes to stdout and includes the extract usage line.
  EXPECT_NE(help.out.find("glimmora-pack extract PKG --list NAME --dest DIR"), std::string::npos);
}

}  // namespace
