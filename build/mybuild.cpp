/*
 * Writes an installer package from a project in four consecutive parts: the engine image as it is,
 * each packed file's zlib stream in tree order, the compressed project index, and the table
 * trailer; the first part that fails ends the build with its code. A PackPipeline compresses files
 * ahead of time, fed in the walk's own order, and BuildEntry takes each result by matching
 * planned_[taken_] to its entry. WritePacked writes a file's pieces, reports progress and records
 * the offset and packed size on the entry. table_ starts empty for each build, and AddRow fills
 * its rows with sources_ kept beside them.
 */
#include "build/mybuild.h"

#include <algorithm>
#include <vector>

#include "install/projectloader.h"
#include "platform/diag.h"

namespace {

std::u16string LastErrorText() { return platform::ErrorText(platform::LastError()); }

// Returns the part after the last backslash or slash, so C:\src\a.dll gives a.dll; a path with
// neither is returned whole.
std::u16string FileName(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CMyBuild::CMyBuild() : zip_(std::make_unique<CMyZip>()), log_(std::make_unique<CMyLogSystem>()) {}

void CMyBuild::SetProject(CInstallProject* project) {
  project_ = project;
  if (project_ && log_) log_->SetLogFile(project_->GetProjectInfo().GetBuildLogFile());
}

void CMyBuild::SetLogWindow(void* window) {
  if (log_) log_->SetLogWindow(window);
}

int32_t CMyBuild::BuildPackage(std::u16string outputPath, ExtractProgressProc progress, void* userData) {
  // Rows from an earlier build are dropped, so only rows added during this build reach the
  // trailer.
  table_.count = 0;
  LogText(u"--------------------------------------Build %s Start----------------------------------------", outputPath);
  platform::File out = platform::File::Open(outputPath, platform::OpenMode::kCreateTruncate);
  if (!out.IsOpen()) {
    LogText(u"Error:Can not open file,Error is %s", LastErrorText());
    return EXTRACT_ERR_CREATE;
  }
  // Each part is appended where the previous one ended, so the order of these calls is the
  // package's layout: engine, file streams, index, then the table that points to the index.
  int32_t result = BuildEngine(out);
  if (result == EXTRACT_OK) result = BuildFiles(out, progress, userData);
  if (result == EXTRACT_OK) result = BuildIndex(out, progress, userData);
  if (result == EXTRACT_OK) result = BuildTable(out);
  if (result != EXTRACT_OK) return result;
  out.Close();
  Log(u"----------------------------------Build project successfully-----------------------------");
  return EXTRACT_OK;
}

int32_t CMyBuild::BuildEngine(platform::File& out) {
  if (project_ == nullptr) {
    Log(u"Error:No specifal project in build engine");
    return BUILD_ERR_PROJECT;
  }
  const std::u16string engine = project_->GetProductInfo().GetEngineFile();
  if (engine.empty()) {
    Log(u"Error:Get empty engine path error in build engine");
    return BUILD_ERR_PROJECT;
  }
  LogText(u"Build engine address in %s", engine);
  platform::File image = platform::File::Open(engine, platform::OpenMode::kReadShared);
  if (!image.IsOpen()) {
    if (log_) log_->WriteFormatInt(u"Error:can not open engine file with error is %d", static_cast<int32_t>(platform::LastError()));
    return BUILD_ERR_PROJECT;
  }
  std::vector<uint8_t> block(1024 * 1024);  // the image goes out in a few large writes
  for (;;) {
    const int64_t n = image.Read(block.data(), block.size());
    // A negative count is a read error; zero marks the end of the image, which can come after any
    // number of full blocks.
    if (n < 0) {
      Log(u"Error:can not read the engine file");
      return BUILD_ERR_PROJECT;
    }
    if (n == 0) break;
    if (!out.Write(block.data(), static_cast<size_t>(n))) {
      LogText(u"Error:Can not open file,Error is %s", LastErrorText());
      return EXTRACT_ERR_CREATE;
    }
  }
  Log(u"Build engine successfully");
  return EXTRACT_OK;
}

int32_t CMyBuild::BuildFiles(platform::File& out, ExtractProgressProc progress, void* userData) {
  if (project_ == nullptr) {
    Log(u"Error:No specifal project");
    return BUILD_ERR_PROJECT;
  }
  // Every file the walk below will pack starts compressing now, ahead of
  // its turn; BuildEntry takes the results in the same order.
  planned_.clear();
  taken_ = 0;
  // Sources are collected only when zip_ exists, because BuildEntry packs nothing without it;
  // otherwise the pipeline gets no sources and every entry is skipped.
  if (zip_) {
    for (const auto& list : project_->GetExtractLists()) {
      if (list) CollectSources(list->GetTree().GetRoot(), planned_);
    }
  }
  std::vector<std::u16string> sources;
  for (const CZipFileIndexObject* entry : planned_) sources.push_back(entry->GetSourcePath());
  // Next yields each file's pieces in planned_'s order; BuildEntry takes the first piece of a file
  // and WritePacked takes the rest.
  pipeline_ = std::make_unique<PackPipeline>(std::move(sources), level_, workers_);

  int32_t result = EXTRACT_OK;
  for (const auto& list : project_->GetExtractLists()) {
    result = BuildList(out, list.get(), progress, userData);
    if (result != EXTRACT_OK) {
      // list is non-null here, because BuildList returns EXTRACT_OK for a null list.
      LogText(u"Error when build %s", list->GetName());
      break;
    }
  }
  // The pipeline is dropped whether the walk finished or stopped early, and planned_ is cleared,
  // so any later BuildEntry compresses on the spot.
  pipeline_.reset();
  planned_.clear();
  return result;
}

void CMyBuild::CollectSources(CNode* node, std::vector<CZipFileIndexObject*>& entries) const {
  // The same walk as BuildNode's: leaves that are not predefined folders,
  // and of those the ones with a source (BuildEntry skips the others).
  if (node == nullptr) return;
  auto* entry = dynamic_cast<CZipFileIndexObject*>(node->GetData());
  if (entry == nullptr) return;
  // Entries must be picked here in the same order and by the same tests as BuildNode's walk and
  // BuildEntry's empty-source skip, or BuildEntry falls back for the entry that does not match. A
  // node without index data ends its subtree here, as it does in BuildNode.
  if (!entry->IsPredefined() && !node->HasChildren() && !entry->GetSourcePath().empty()) entries.push_back(entry);
  for (size_t i = 0; i < node->GetChildCount(); ++i) CollectSources(node->GetChild(i), entries);
}

int32_t CMyBuild::BuildList(platform::File& out, CExtractFileList* list, ExtractProgressProc progress,
                            void* userData) {
  if (list == nullptr) return EXTRACT_OK;
  const int32_t result = BuildNode(out, list->GetTree().GetRoot(), progress, userData);
  if (result != EXTRACT_OK) LogText(u"ERROR Build File Tree %s", LastErrorText());
  return result;
}

int32_t CMyBuild::BuildNode(platform::File& out, CNode* node, ExtractProgressProc progress, void* userData) {
  if (node == nullptr) return EXTRACT_OK;
  auto* entry = dynamic_cast<CZipFileIndexObject*>(node->GetData());
  if (entry == nullptr) return EXTRACT_OK;
  // Only leaves that are not predefined folders are packed.
  if (!entry->IsPredefined() && !node->HasChildren()) {
    const int32_t result = BuildEntry(out, entry, progress, userData);
    if (result != EXTRACT_OK) return result;
  }
  return BuildChildren(out, node, progress, userData);
}

int32_t CMyBuild::BuildChildren(platform::File& out, CNode* node, ExtractProgressProc progress, void* userData) {
  for (size_t i = 0; i < node->GetChildCount(); ++i) {
    const int32_t result = BuildNode(out, node->GetChild(i), progress, userData);
    if (result != EXTRACT_OK) return result;
  }
  return EXTRACT_OK;
}

int32_t CMyBuild::BuildEntry(platform::File& out, CZipFileIndexObject* entry, ExtractProgressProc progress,
                             void* userData) {
  const std::u16string source_path = entry->GetSourcePath();
  if (source_path.empty() || !zip_) return EXTRACT_OK;
  LogText(u"Build:%s", source_path);
  // The file compressed ahead when it is the one expected next; otherwise
  // (a walk of a derived builder, a single entry) here and now, cut into
  // the same pieces.
  if (pipeline_ && taken_ < planned_.size() && planned_[taken_] == entry) {
    ++taken_;
    return WritePacked(out, entry, source_path, pipeline_->Next(), pipeline_.get(), progress, userData);
  }
  // A one-source, one-worker pipeline at the same level; WritePacked draws this file's further
  // pieces from it.
  PackPipeline single({source_path}, level_, 1);
  return WritePacked(out, entry, source_path, single.Next(), &single, progress, userData);
}

int32_t CMyBuild::WritePacked(platform::File& out, CZipFileIndexObject* entry, const std::u16string& source,
                              PackedSource piece, PackPipeline* pieces, ExtractProgressProc progress,
                              void* userData) {
  // A folder gets no stream, and no offset or packed size is set on it.
  if (piece.state == PackedSource::State::kFolder) return EXTRACT_OK;
  if (piece.state != PackedSource::State::kPacked) return LogSourceFailure(source, piece);
  if (progress) {
    // The file's path stands in for the percentage at the start of a file.
    progress(PROGRESS_FILE_BEGIN, reinterpret_cast<int32_t*>(const_cast<char16_t*>(source.c_str())), userData);
  }
  const int64_t offset = out.Seek(0, platform::SeekOrigin::kCurrent);
  // The entry keeps its offset as int32_t and the extractor seeks with it as uint32_t, so a start
  // past INT32_MAX cannot be recorded.
  if (offset < 0 || offset > INT32_MAX) {
    LogText(u"ERROR:Can not build %s", source);
    Log(u"ERROR reason is the package would pass 2 GB");
    return BUILD_ERR_SOURCE;
  }
  entry->SetOffset(static_cast<int32_t>(offset));

  // One progress step per block of the source, as a streaming deflate
  // reports them, the last at 100 %; the stream goes out in writes of a
  // useful size between them.
  constexpr size_t kWriteBytes = 256 * 1024;
  const uint64_t size = piece.size;
  uint64_t piece_start = 0;  // of the source
  // Steps fall every kZipBlockBytes of source and the last one falls at size, so a 0-byte source
  // has no step and its stream goes out whole after the step loop.
  uint64_t next_step = std::min<uint64_t>(kZipBlockBytes, size);
  uint64_t packed_size = 0;
  for (;;) {
    const std::vector<uint8_t>& bytes = piece.stream;
    const uint64_t piece_end = piece_start + piece.piece_bytes;
    size_t written = 0;
    // Only steps inside this piece's span of source, (piece_start, piece_end], are handled here;
    // later steps wait for their own piece.
    while (next_step > piece_start && next_step <= piece_end && size != 0) {
      // Finds how much of the piece's stream stands for the source up to this step, by proportion:
      // a piece of 1,000,000 source bytes packed into 400,000, at a step 250,000 bytes into it,
      // gives 100,000 ready bytes.
      const size_t ready =
          next_step == piece_end ? bytes.size()
                                 : static_cast<size_t>(bytes.size() * (next_step - piece_start) / piece.piece_bytes);
      // Bytes are written only once at least 256 KB wait or the piece is complete, so those
      // 100,000 ready bytes wait for a later step instead of costing a write of their own.
      if (ready - written >= kWriteBytes || ready == bytes.size()) {
        if (!out.Write(bytes.data() + written, ready - written)) return LogWriteFailure();
        written = ready;
      }
      if (progress) {
        int32_t percent = static_cast<int32_t>(StreamPercent(static_cast<uint32_t>(next_step), static_cast<uint32_t>(size)));
        progress(PROGRESS_STEP, &percent, userData);
      }
      if (next_step == size) break;
      next_step = std::min<uint64_t>(next_step + kZipBlockBytes, size);
    }
    // Whatever the steps left unwritten, including all of a piece that held no step, goes out
    // before the next piece is taken.
    if (written < bytes.size() && !out.Write(bytes.data() + written, bytes.size() - written)) return LogWriteFailure();
    packed_size += bytes.size();
    if (piece.last) break;
    piece_start = piece_end;
    // Without a pipeline there is no further piece, and the default value goes through the same
    // state check as any other piece.
    piece = pieces ? pieces->Next() : PackedSource{};
    if (piece.state != PackedSource::State::kPacked) return LogSourceFailure(source, piece);
  }
  // The sum of every piece's stream bytes, which is the length the extractor inflates from the
  // offset.
  entry->SetPackedSize(static_cast<int32_t>(packed_size));
  if (progress) progress(PROGRESS_FILE_END, nullptr, userData);
  return EXTRACT_OK;
}

int32_t CMyBuild::LogSourceFailure(const std::u16string& source, const PackedSource& piece) {
  LogText(u"ERROR:Can not build %s", source);
  if (piece.state == PackedSource::State::kTooLarge) {
    Log(u"ERROR reason is the package would pass 2 GB");
  } else {
    LogText(u"ERROR reason is %s", platform::ErrorText(piece.error));
  }
  return BUILD_ERR_SOURCE;
}

int32_t CMyBuild::LogWriteFailure() {
  LogText(u"Error:Can not open file,Error is %s", LastErrorText());
  return EXTRACT_ERR_CREATE;
}

int32_t CMyBuild::BuildIndex(platform::File& out, ExtractProgressProc progress, void* userData) {
  if (project_ == nullptr) return BUILD_ERR_PROJECT;
  // Stored and compressed in memory; its row is named after its content,
  // so the same project gives the same package.
  const std::vector<uint8_t> bytes = StoreProject(*project_);
  // AddRow fails when the table is full or the index passes UINT32_MAX bytes; the row's offset and
  // packed size stay zero until the stream has been written.
  const std::u16string name = IndexEntryName(bytes);
  if (AddRow(name, bytes.size(), RowSource{}) == 0) {
    if (log_) log_->WriteFormatInt(u"Error when build projectIndexFile add file error %D", static_cast<int32_t>(platform::LastError()));
    return BUILD_ERR_INDEX;
  }
  LogText(u"Build:%s", name);
  PackedSource packed;
  packed.state = PackedSource::State::kPacked;
  packed.size = packed.piece_bytes = bytes.size();
  // A fresh encoder at the build's level; when it cannot start, the failure is reported as out of
  // memory through WritePacked's failure log.
  ZlibStreamEncoder encoder(level_);
  if (!encoder.Encode(bytes.data(), bytes.size(), packed.stream)) {
    packed.state = PackedSource::State::kUnreadable;
    packed.error = platform::kErrorNotEnoughMemory;
  }
  // This local entry carries the offset and packed size out of WritePacked and into the row.
  CZipFileIndexObject index_entry;
  index_entry.SetSourcePath(name);
  index_entry.SetName(name);
  const int32_t result = WritePacked(out, &index_entry, name, std::move(packed), nullptr, progress, userData);
  if (result != EXTRACT_OK) return result;
  // This is the row AddRow added above: WritePacked adds no rows, so it is still the last one.
  PackageTableEntry& row = table_.rows[table_.count - 1];
  row.offset = static_cast<uint32_t>(index_entry.GetOffset());
  row.packedSize = static_cast<uint32_t>(index_entry.GetPackedSize());
  Log(u"Build project index file");
  return EXTRACT_OK;
}

int32_t CMyBuild::AddTableRow(const std::u16string& fullPath, const std::u16string& baseFolder) {
  platform::File file = platform::File::Open(fullPath, platform::OpenMode::kReadShared);
  if (!file.IsOpen()) return 0;
  const int64_t size = file.Size();
  if (size < 0) return 0;
  RowSource source;
  source.sourcePath = fullPath;
  const std::u16string name = FileName(fullPath);
  std::u16string base = baseFolder;
  if (!base.empty() && base.back() != u'\\') base += u'\\';
  source.relativeFolder = fullPath.substr(0, fullPath.size() - name.size());
  if (source.relativeFolder.compare(0, base.size(), base) == 0) source.relativeFolder.erase(0, base.size());
  return AddRow(name, static_cast<uint64_t>(size), source);
}

int32_t CMyBuild::AddRow(const std::u16string& name, uint64_t size, const RowSource& source) {
  // Rows are capped at kPackageTableRows and sizes at UINT32_MAX, so the uint32_t cast below keeps
  // each size whole; the result is 0 when no row was added and 1 when one was.
  if (table_.count >= kPackageTableRows || size > UINT32_MAX) return 0;
  PackageTableEntry& row = table_.rows[table_.count];
  row.unpackedSize = static_cast<uint32_t>(size);
  row.offset = 0;
  row.packedSize = 0;
  row.name = name;
  // sources_ runs parallel to table_.rows, with each source at its row's index.
  sources_[table_.count] = source;
  ++table_.count;
  return 1;
}

int32_t CMyBuild::BuildTable(platform::File& out) {
  const std::vector<uint8_t> trailer = EncodePackageTrailer(table_);
  if (!out.Write(trailer.data(), trailer.size())) return EXTRACT_ERR_CREATE;
  Log(u"Build file table data and singnature");
  return EXTRACT_OK;
}
