// glimmora-pack list --json and verify --json: one document each, in the
// shape docs/pack-json.md gives, saying what the text commands say.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/pack_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::RunPack;
using testing_support::ToolRun;

// GLIMMORA_FIXTURE_DIR is a macro, so this folder is fixed when the test is compiled, and every
// test here builds the same glimmora.json from it.
const fs::path kFixture = fs::path(GLIMMORA_FIXTURE_DIR) / "pack";

// Every key the document must have, with the type its value has.
void ExpectShape(const json& value, const std::vector<std::pair<const char*, json::value_t>>& keys,
                 const std::string& where) {
  // A fatal assertion inside a void helper returns only from the helper, so the calling test keeps
  // running after a failed shape check.
  ASSERT_TRUE(value.is_object()) << where;
  for (const auto& [key, type] : keys) {
    ASSERT_TRUE(value.contains(key)) << where << " has no " << key;
    const json::value_t got = value.at(key).type();
    // nlohmann parses a non-negative integer such as 4096 as number_unsigned, so asking for
    // number_integer accepts either integer type; sizes and offsets pass whichever way they were
    // parsed.
    const bool number = type == json::value_t::number_integer &&
                        (got == json::value_t::number_unsigned || got == json::value_t::number_integer);
    // A null value passes for any wanted type: a key may be present and null, and only a missing
    // key or a value of another non-null type fails.
    EXPECT_TRUE(got == type || number || got == json::value_t::null) << where << "." << key;
  }
}

// The files of a tree, by target path.
void CollectFiles(const json& node, std::map<std::string, json>& files) {
  // Every node must carry a string kind; only nodes of kind "file" must also carry a name, a
  // target, an offset and a packed size.
  ExpectShape(node, {{"kind", json::value_t::string}}, "node");
  if (node["kind"] == "file") {
    ExpectShape(node, {{"name", json::value_t::string}, {"target", json::value_t::string},
                       {"offset", json::value_t::number_integer}, {"packed", json::value_t::number_integer}},
                "file");
    // Files are keyed by target, so two files with one target collapse into a single entry and
    // lower the count the caller checks.
    files[node["target"].get<std::string>()] = node;
  }
  // value() gives an empty array when a node has no "children", so a leaf ends the recursion; the
  // walk is depth first and fills the caller's map in place.
  for (const json& child : node.value("children", json::array())) CollectFiles(child, files);
}

// Each test starts from its own fresh temporary folder holding a package built from the fixture,
// and the folder is removed afterwards.
class PackJson : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing six X characters in place, so the pattern lives in a writable
    // string and &pattern[0] hands over its buffer.
    std::string pattern = (fs::temp_directory_path() / "glimmora-pack-json-XXXXXX").string();
    ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
    dir_ = pattern;
    package_ = dir_ / "setup.exe";
    // SetUp builds without --json and checks only the exit code; a failed build stops the test
    // before any JSON is read.
    const ToolRun build = RunPack(dir_, {"build", (kFixture / "glimmora.json").string(), "-o", package_.string()});
    ASSERT_EQ(build.code, 0) << build.err;
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing in TearDown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Runs the tool in the test's folder, checks its exit code, and parses all of stdout as one JSON
  // document.
  json Run(const std::vector<std::string>& args, int expected_code) {
    const ToolRun run = RunPack(dir_, args);
    EXPECT_EQ(run.code, expected_code) << run.err;
    // With exceptions turned off, parse returns a discarded value instead of throwing, and in its
    // default strict mode any text before or after the document also gives a discarded value, so
    // extra output fails here with the raw text printed.
    json document = json::parse(run.out, nullptr, false);
    EXPECT_FALSE(document.is_discarded()) << "not one JSON document:\n" << run.out;
    return document;
  }

  fs::path dir_;
  fs::path package_;
};

TEST_F(PackJson, ListGivesTheRecordsTheTableAndEveryFileWithItsTarget) {
  // --dest moves the install folder, so the file targets collected below begin with
  // D:\Apps\Glimmora.
  const json doc = Run({"list", "--json", package_.string(), "--dest", "D:\\Apps\\Glimmora"}, 0);
  ExpectShape(doc, {{"package", json::value_t::string}, {"size", json::value_t::number_integer},
                    {"trailer", json::value_t::object}, {"product", json::value_t::object},
                    {"author", json::value_t::object}, {"project", json::value_t::object},
                    {"installFolder", json::value_t::string}, {"lists", json::value_t::array}},
              "list");
  // The size is compared with the file on disk, so the document describes the whole package file
  // and not only its trailer.
  EXPECT_EQ(doc["size"], fs::file_size(package_));
  EXPECT_EQ(doc["product"]["name"], "Glimmora");
  EXPECT_EQ(doc["product"]["version"], "3.5.0.1");
  // Asserted before rows[0] is read, so an empty table fails here instead of reaching the shape
  // check with no row.
  ASSERT_GE(doc["trailer"]["rows"].size(), 1u);
  ExpectShape(doc["trailer"]["rows"][0], {{"name", json::value_t::string}, {"offset", json::value_t::number_integer},
                                          {"packed", json::value_t::number_integer},
                                          {"unpacked", json::value_t::number_integer}},
              "row");
  // The fixture has two lists, and Common comes first.
  ASSERT_EQ(doc["lists"].size(), 2u);
  EXPECT_EQ(doc["lists"][0]["name"], "Common");
  EXPECT_EQ(doc["lists"][0]["tree"]["kind"], "computer");

  std::map<std::string, json> files;
  for (const json& list : doc["lists"]) CollectFiles(list["tree"], files);
  // Seven files across both lists; a lower count would also show if two files shared one target.
  EXPECT_EQ(files.size(), 7u);
  ASSERT_TRUE(files.count("D:\\Apps\\Glimmora\\Glimmora.exe")) << doc["lists"].dump();
  ASSERT_TRUE(files.count("D:\\Apps\\Glimmora\\gui\\skin.ini"));
  // The stream of a file is where the package has it: its first bytes are a
  // zlib header.
  std::ifstream in(package_, std::ios::binary);
  // The offset is absolute within the package file, so it can be passed straight to seekg.
  in.seekg(files["D:\\Apps\\Glimmora\\Glimmora.exe"]["offset"].get<long>());
  // get() returns an int, so end of file (-1) fails this comparison instead of matching.
  EXPECT_EQ(in.get(), 0x78);
}

TEST_F(PackJson, VerifyGivesEachStreamsStateAndSoundOnlyWhenAllAre) {
  // A sound package exits with 0.
  const json sound = Run({"verify", "--json", package_.string()}, 0);
  ExpectShape(sound, {{"package", json::value_t::string}, {"trailer", json::value_t::object},
                      {"table", json::value_t::array}, {"streams", json::value_t::array},
                      {"unsafeEntries", json::value_t::array}, {"damaged", json::value_t::number_integer},
                      {"sound", json::value_t::boolean}},
              "verify");
  // The document as a whole is sound only when every stream is.
  EXPECT_TRUE(sound["sound"].get<bool>());
  ASSERT_EQ(sound["streams"].size(), 7u);
  for (const json& stream : sound["streams"]) {
    ExpectShape(stream, {{"list", json::value_t::string}, {"file", json::value_t::string},
                         {"offset", json::value_t::number_integer}, {"packed", json::value_t::number_integer},
                         {"state", json::value_t::string}},
                "stream");
    // Each of the seven streams must report itself sound.
    EXPECT_EQ(stream["state"], "sound");
    // problem stays null on a sound stream and becomes a string on a damaged one.
    EXPECT_TRUE(stream["problem"].is_null());
  }

  // One byte changed inside the first file's stream: that stream, and only
  // it, is damaged, and the document says the package is not sound.
  const json first = sound["streams"][0];
  {
    // The stream sits in its own scope, so it is closed and its write flushed before verify reads
    // the file again.
    std::fstream file(package_, std::ios::in | std::ios::out | std::ios::binary);
    // Four bytes in lies past the two-byte zlib header, so the change falls inside the compressed
    // data.
    file.seekg(first["offset"].get<long>() + 4);
    // peek reads without moving, and XOR with a non-zero value always changes the byte.
    const char byte = static_cast<char>(file.peek() ^ 0x5A);
    // A seek is needed between reading and writing on one file stream; without it put may not
    // write at the byte that was read.
    file.seekp(first["offset"].get<long>() + 4);
    file.put(byte);
  }
  // A damaged package exits with 1 yet still prints one parseable document.
  const json damaged = Run({"verify", "--json", package_.string()}, 1);
  EXPECT_FALSE(damaged["sound"].get<bool>());
  // The count is exactly one: the other six streams stay sound.
  EXPECT_EQ(damaged["damaged"], 1);
  EXPECT_EQ(damaged["streams"][0]["state"], "damaged");
  EXPECT_TRUE(damaged["streams"][0]["problem"].is_string());
  // The next stream is unharmed, so damage is reported per stream and does not spread to later
  // offsets.
  EXPECT_EQ(damaged["streams"][1]["state"], "sound");
}

// build with --json reports the package it wrote, the files it packed, and a digest.
TEST_F(PackJson, BuildTellsWhatItPackedAndTheDigestOfTheFileItWrote) {
  // Two output folders, so the second build writes a file of the same name somewhere else.
  fs::create_directories(dir_ / "one");
  fs::create_directories(dir_ / "two");
  const fs::path other = dir_ / "one" / "GlimmoraSetup.exe";
  // --json comes after -o here, and the build is still expected to succeed.
  const json doc = Run({"build", (kFixture / "glimmora.json").string(), "-o", other.string(), "--json"}, 0);
  ExpectShape(doc, {{"package", json::value_t::string}, {"size", json::value_t::number_integer},
                    {"sha256", json::value_t::string}, {"files", json::value_t::array},
                    {"lists", json::value_t::number_integer}},
              "build");
  // The reported size is that of the file actually written.
  EXPECT_EQ(doc["size"], fs::file_size(other));
  // One entry per packed file, seven in all.
  ASSERT_EQ(doc["files"].size(), 7u);
  for (const json& file : doc["files"]) {
    ExpectShape(file, {{"list", json::value_t::string}, {"source", json::value_t::string},
                       {"size", json::value_t::number_integer}, {"packed", json::value_t::number_integer},
                       {"offset", json::value_t::number_integer}},
                "file");
  }
  // The digest is the file's: the same project built to a file of the same
  // name elsewhere gives the same bytes, and the text line says so.
  const ToolRun sum = RunPack(dir_, {"build", (kFixture / "glimmora.json").string(), "-o",
                                     (dir_ / "two" / "GlimmoraSetup.exe").string()});
  // The text build prints "SHA-256 " followed by its digest, so finding the JSON digest there
  // shows that both builds produced the same bytes.
  EXPECT_NE(sum.out.find("SHA-256 " + doc["sha256"].get<std::string>()), std::string::npos) << sum.out;
}

// A file without a package trailer still yields a single document on verify.
TEST_F(PackJson, ADamagedTrailerIsStillOneDocument) {
  const fs::path stranger = dir_ / "plain.bin";
  // 4096 bytes of 'x' hold no trailer, so verify has to report the trailer as damaged.
  std::ofstream(stranger, std::ios::binary) << std::string(4096, 'x');
  // Exit code 1, yet Run still requires exactly one document on stdout.
  const json doc = Run({"verify", "--json", stranger.string()}, 1);
  EXPECT_EQ(doc["trailer"]["state"], "damaged");
  EXPECT_FALSE(doc["sound"].get<bool>());
}

}  // namespace
