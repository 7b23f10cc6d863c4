// Packages built at every deflate level and on any number of threads: every
// stream is a plain zlib stream that zlib itself inflates to its source, the
// engine reads each package back byte for byte, and the same project always
// gives the same bytes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "build/extract.h"
#include "build/mybuild.h"
#include "build/packpipeline.h"
#include "platform/text.h"
#include "support/entries.h"
#include "support/scratch.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes NoiseBytes(size_t size, uint32_t seed) {
  Bytes bytes(size);
  for (uint8_t& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 23);
  }
  return bytes;
}

Bytes TextBytes(size_t size) {
  static const char* const kWords[] = {"capture ", "region ", "window ", "frame ", "encoder ", "overlay\r\n"};
  Bytes bytes;
  for (uint32_t i = 0; bytes.size() < size; i = i * 7 + 3) {
    const char* word = kWords[i % 6];
    bytes.insert(bytes.end(), word, word + std::char_traits<char>::length(word));
  }
  bytes.resize(size);
  return bytes;
}

// Inflates `stream` with zlib: the bytes, and whether the stream ended
// exactly at its last byte with a correct checksum.
bool ZlibInflates(const Bytes& stream, Bytes& out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  uint8_t block[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = block;
    z.avail_out = sizeof block;
    rc = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), block, block + (sizeof block - z.avail_out));
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END && z.avail_in == 0;
}

class PackLevelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    platform::CreateFolder(dir_ + u"src");
    // Empty, tiny, text over several blocks and write slices, incompressible
    // noise, structured binary.
    files_ = {{u"empty.txt", {}},
              {u"tiny.ini", TextBytes(30)},
              {u"readme.txt", TextBytes(300000)},
              {u"noise.bin", NoiseBytes(70000, 7)},
              {u"Glimmora.dll", PatternBytes(41000, 3)}};
    for (const auto& [name, bytes] : files_) WriteFileBytes(dir_ + u"src\\" + name, bytes);
    WriteFileBytes(dir_ + u"engine.exe", FakeImage(3000));
  }

  std::unique_ptr<CInstallProject> MakeProject() {
    auto project = std::make_unique<CInstallProject>();
    project->GetProductInfo().SetEngineFile(dir_ + u"engine.exe");
    project->GetProjectInfo().SetBuildLogFile(dir_ + u"build.log");
    auto list = std::make_shared<CExtractFileList>(u"Common");
    CNode* root = list->GetTree().GetRoot();
    root->SetData(MakeDestinationComputerEntry());
    CNode* product = root->AddChild(FolderEntry(u"Glimmora", true));
    for (const auto& [name, bytes] : files_) product->AddChild(FileEntry(dir_ + u"src\\" + name, name));
    project->GetExtractLists().push_back(list);
    return project;
  }

  Bytes Build(CInstallProject& project, int level, unsigned workers) {
    CMyBuild builder;
    builder.SetProject(&project);
    builder.SetLevel(level);
    builder.SetWorkers(workers);
    EXPECT_EQ(builder.BuildPackage(dir_ + u"setup.exe", nullptr, nullptr), EXTRACT_OK);
    return ReadFileBytes(dir_ + u"setup.exe");
  }

  // Every file's stream, where the built project's entries locate it, is a
  // zlib stream of exactly its recorded size that inflates to its source.
  void ExpectPlainZlibStreams(CInstallProject& project, const Bytes& package) {
    CNode* product = project.GetExtractLists()[0]->GetTree().GetRoot()->GetChild(0);
    for (size_t i = 0; i < files_.size(); ++i) {
      const auto* entry = dynamic_cast<CZipFileIndexObject*>(product->GetChild(i)->GetData());
      const size_t offset = static_cast<size_t>(entry->GetOffset());
      const Bytes stream(package.begin() + offset, package.begin() + offset + entry->GetPackedSize());
      EXPECT_EQ(ToHex({stream[0], stream[1]}), "78 9C") << platform::ToUtf8(files_[i].first);
      Bytes inflated;
      EXPECT_TRUE(ZlibInflates(stream, inflated)) << platform::ToUtf8(files_[i].first);
      EXPECT_EQ(inflated, files_[i].second) << platform::ToUtf8(files_[i].first);
    }
  }

  void ExpectEngineExtractsEveryFile(const std::u16string& package) {
    CMyExtract engine;
    engine.SetPackagePath(package);
    ASSERT_EQ(engine.OpenPackage(package), EXTRACT_OK) << engine.GetIndexError();
    const std::u16string dest = dir_ + u"dest\\";
    engine.SetDestDir(dest);
    ASSERT_EQ(engine.ExtractListTo(dest, u"Common", nullptr, nullptr), EXTRACT_OK);
    for (const auto& [name, bytes] : files_) EXPECT_EQ(ReadFileBytes(dest + name), bytes) << platform::ToUtf8(name);
  }

  std::u16string dir_;
  std::vector<std::pair<std::u16string, Bytes>> files_;
};

TEST_F(PackLevelsTest, EveryLevelOnAnyNumberOfThreadsIsReadBackByteForByte) {
  auto project = MakeProject();
  for (int level = kMinPackLevel; level <= kMaxPackLevel; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const Bytes one_thread = Build(*project, level, 1);
    for (unsigned workers : {2u, 5u}) {
      EXPECT_EQ(Build(*project, level, workers), one_thread) << "the package differs on " << workers << " threads";
    }
    ExpectPlainZlibStreams(*project, one_thread);
    ExpectEngineExtractsEveryFile(dir_ + u"setup.exe");
  }
}

TEST_F(PackLevelsTest, TheSameProjectGivesTheSameBytesAndAnIndexNamedAfterItsContent) {
  // A file larger than a piece is compressed in pieces on several threads
  // and joined into one stream.
  files_.push_back({u"video.bin", TextBytes(2 * kPackPieceBytes + 12345)});
  WriteFileBytes(dir_ + u"src\\video.bin", files_.back().second);
  auto first_project = MakeProject();
  auto second_project = MakeProject();
  const Bytes first = Build(*first_project, kDefaultPackLevel, 1);
  const Bytes second = Build(*second_project, kDefaultPackLevel, 4);
  EXPECT_EQ(first, second);
  ExpectPlainZlibStreams(*second_project, second);
  ExpectEngineExtractsEveryFile(dir_ + u"setup.exe");

  CMyExtract engine;
  engine.SetPackagePath(dir_ + u"setup.exe");
  ASSERT_EQ(engine.OpenPackage(dir_ + u"setup.exe"), EXTRACT_OK);
  // The shape of a temporary file's name, which older setup programs
  // create from it: "Qiv", one to four hex digits, ".tmp".
  const std::u16string name = engine.GetTable().rows[0].name;
  ASSERT_GE(name.size(), 8u);
  ASSERT_LE(name.size(), 11u);
  EXPECT_EQ(name.substr(0, 3), u"Qiv");
  EXPECT_EQ(name.substr(name.size() - 4), u".tmp");
  EXPECT_EQ(name.substr(3, name.size() - 7).find_first_not_of(u"0123456789ABCDEF"), std::u16string::npos);
  EXPECT_TRUE(IsSafeEntryName(name));
}

// The pipeline hands every piece back in order, failures in their place,
// whatever the number of threads and however small the window of memory;
// the pieces of each file join into one zlib stream of the file.
TEST_F(PackLevelsTest, PipelineKeepsTheOrderAndEveryFailureInItsPlace) {
  std::vector<std::u16string> sources;
  for (const auto& [name, bytes] : files_) sources.push_back(dir_ + u"src\\" + name);
  sources.insert(sources.begin() + 2, dir_ + u"src\\missing.exe");
  sources.insert(sources.begin() + 4, dir_ + u"src");
  constexpr uint64_t kPiece = 16384;  // cuts the text and the noise
  using State = PackedSource::State;

  // Each source's pieces from a pipeline without threads.
  std::vector<std::vector<PackedSource>> expected(sources.size());
  {
    PackPipeline inline_pipeline(sources, 6, 1, kPackWindowBytes, kPiece);
    for (auto& pieces : expected) {
      do pieces.push_back(inline_pipeline.Next());
      while (!pieces.back().last);
    }
    EXPECT_EQ(inline_pipeline.Next().state, State::kUnreadable) << "nothing after the last source";
  }
  ASSERT_EQ(expected[2].size(), 1u);
  EXPECT_EQ(expected[2][0].state, State::kUnreadable);
  EXPECT_EQ(expected[2][0].error, platform::kErrorFileNotFound);
  ASSERT_EQ(expected[4].size(), 1u);
  EXPECT_EQ(expected[4][0].state, State::kFolder);
  for (size_t i = 0, file = 0; i < sources.size(); ++i) {
    if (i == 2 || i == 4) continue;
    const Bytes& contents = files_[file++].second;
    EXPECT_EQ(expected[i].size(), std::max<size_t>(1, (contents.size() + kPiece - 1) / kPiece)) << i;
    Bytes stream, inflated;
    for (const PackedSource& piece : expected[i]) stream.insert(stream.end(), piece.stream.begin(), piece.stream.end());
    EXPECT_TRUE(ZlibInflates(stream, inflated)) << i;
    EXPECT_EQ(inflated, contents) << i;
  }

  const struct {
    unsigned workers;
    uint64_t window;
  } cases[] = {{2, kPackWindowBytes}, {4, 1}, {3, 3 * kPiece}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.workers) + " threads, window " + std::to_string(c.window));
    PackPipeline pipeline(sources, 6, c.workers, c.window, kPiece);
    for (size_t i = 0; i < sources.size(); ++i) {
      for (const PackedSource& want : expected[i]) {
        const PackedSource piece = pipeline.Next();
        EXPECT_EQ(piece.state, want.state) << i;
        EXPECT_EQ(piece.piece_bytes, want.piece_bytes) << i;
        EXPECT_EQ(piece.stream, want.stream) << i;
        EXPECT_EQ(piece.last, want.last) << i;
      }
    }
    EXPECT_EQ(pipeline.Next().state, State::kUnreadable) << "nothing after the last source";
  }
  // Given up after the first piece, with the rest in flight or waiting for
  // room: the pipeline stops and its threads end.
  {
    PackPipeline pipeline(sources, 12, 3, 1, kPiece);
    EXPECT_EQ(pipeline.Next().state, State::kPacked);
  }
}

}  // namespace
