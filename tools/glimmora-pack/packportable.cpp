/*
 * Wraps the base builder's index step so that the project written into the index carries paths
 * relative to the project folder. When constructed, RelativeAuthorPaths rewrites the project
 * folder, build log, engine, output and every source path; when destroyed, it writes the saved
 * values back. PortableBuilder::BuildIndex holds one for exactly the length of the base call, so
 * the rest of the build sees the full paths.
 */
#include "packportable.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "hostfs.h"
#include "platform/text.h"

namespace glimmora_pack {
namespace {

namespace fs = std::filesystem;

fs::path HostPath(const std::u16string& text) { return hostfs::FromCorePath(text); }
// With forward slashes wherever it was packed.
std::u16string Text(const fs::path& path) { return platform::FromUtf8(path.generic_string()); }

// Rewrites the project's author-side paths for as long as it lives.
class RelativeAuthorPaths {
 public:
  explicit RelativeAuthorPaths(CInstallProject& project) : project_(project) {
    CInsallProjectInfo& info = project.GetProjectInfo();
    CInstallProductInfo& product = project.GetProductInfo();
    saved_ = {info.GetProjectFolder(), info.GetBuildLogFile(), product.GetEngineFile(), product.GetOutputFile()};
    // base_ must be set before Relative is called below, because Relative measures every path
    // against it.
    base_ = HostPath(saved_.folder);
    info.SetProjectFolder(u".");
    info.SetBuildLogFile(Text(HostPath(saved_.log).filename()));
    product.SetEngineFile(Relative(saved_.engine));
    product.SetOutputFile(Text(HostPath(saved_.output).filename()));
    for (const auto& list : project.GetExtractLists()) {
      if (list) Walk(list->GetTree().GetRoot());
    }
  }

  ~RelativeAuthorPaths() {
    CInsallProjectInfo& info = project_.GetProjectInfo();
    CInstallProductInfo& product = project_.GetProductInfo();
    info.SetProjectFolder(saved_.folder);
    info.SetBuildLogFile(saved_.log);
    product.SetEngineFile(saved_.engine);
    product.SetOutputFile(saved_.output);
    for (auto& [entry, source] : sources_) entry->SetSourcePath(source);
  }

  RelativeAuthorPaths(const RelativeAuthorPaths&) = delete;
  RelativeAuthorPaths& operator=(const RelativeAuthorPaths&) = delete;

 private:
  // An empty path, or an empty base, is returned unchanged. Otherwise, with base "/work/p", the
  // path "/work/p/bin/a.dll" becomes "bin/a.dll" with forward slashes.
  std::u16string Relative(const std::u16string& path) const {
    if (path.empty() || base_.empty()) return path;
    return Text(HostPath(path).lexically_relative(base_));
  }

  void Walk(CNode* node) {
    if (node == nullptr) return;
    if (auto* entry = dynamic_cast<CZipFileIndexObject*>(node->GetData())) {
      if (!entry->GetSourcePath().empty()) {
        // The original is saved before the rewrite so the destructor can put it back. Entries with
        // no source path are neither saved nor changed.
        sources_.emplace_back(entry, entry->GetSourcePath());
        entry->SetSourcePath(Relative(entry->GetSourcePath()));
      }
    }
    for (size_t i = 0; i < node->GetChildCount(); ++i) Walk(node->GetChild(i));
  }

  CInstallProject& project_;
  struct {
    std::u16string folder, log, engine, output;
  } saved_;
  fs::path base_;
  std::vector<std::pair<CZipFileIndexObject*, std::u16string>> sources_;
};

}  // namespace

int32_t PortableBuilder::BuildIndex(platform::File& out, ExtractProgressProc progress, void* userData) {
  CInstallProject* project = GetProject();
  if (project == nullptr) return CMyBuild::BuildIndex(out, progress, userData);
  RelativeAuthorPaths relative(*project);
  // The destructor of `relative` runs whether this returns or throws, so the full paths are back
  // in place either way.
  return CMyBuild::BuildIndex(out, progress, userData);
}

}  // namespace glimmora_pack
