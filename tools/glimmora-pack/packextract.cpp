// extract: one list of a package below --dest, the way the setup program
// would write it on a machine whose drives are DIR/C, DIR/D, ... The package
// may come from anyone, so its entries are checked first and nothing is
// written when one is refused; while the engine writes, the drives are
// confined to --dest (packroot.h), so no link already there is followed.
#include <filesystem>
#include <vector>

#include "build/extract.h"
#include "build/packageformat.h"
#include "hostfs.h"
#include "packcheck.h"
#include "packcommands.h"
#include "packconsole.h"
#include "packindex.h"
#include "packinspect.h"
#include "packroot.h"
#include "platform/diag.h"
#include "platform/text.h"

namespace glimmora_pack {
namespace {

namespace fs = std::filesystem;

// The engine, noting each entry it could not write: where it was going,
// the result and the system's reason.
class RecordingExtract : public CMyExtract {
 public:
  // One entry the engine could not write: its full target, the folder plus the entry name, and a
  // readable reason.
  struct Failure {
    std::u16string target;
    std::string why;
  };

  int32_t ExtractEntry(platform::File& package, CZipFileIndexObject* entry, std::u16string folder,
                       ExtractProgressProc progress, void* userData) override {
    // Clears the system error first, so a code still set after the call belongs to this entry. A
    // nonzero code is what separates a system failure from a stream that does not inflate.
    platform::SetLastError(platform::kErrorSuccess);
    const int32_t result = CMyExtract::ExtractEntry(package, entry, folder, progress, userData);
    if (result != EXTRACT_OK && entry != nullptr) {
      const uint32_t error = platform::LastError();
      if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
      std::string why;
      // The reasons are tried in order: a name or folder the engine's checks reject, then a system
      // error code, then, with no code at all, a damaged stream.
      if (!IsSafeEntryName(entry->GetName()) || !IsRootedPath(folder)) {
        why = "the engine refuses its name or folder";
      } else if (error != platform::kErrorSuccess) {
        // Not every system has a text for every code (Wine has none for a link in the way).
        const std::string text = Printable(platform::ErrorText(error));
        // A code with no text yields only its number, such as "(error 32)", with no leading space.
        why = (text.empty() ? "" : text + " ") + "(error " + std::to_string(error) + ")";
      } else {
        why = "its packed stream does not inflate to its end";
      }
      failures_.push_back({folder + entry->GetName(), why});
    }
    return result;
  }

  const std::vector<Failure>& failures() const { return failures_; }

 private:
  std::vector<Failure> failures_;
};

// Walks the tree below `node` depth first and prints each file with its Windows target and its
// place below `dest`. Folders and predefined entries print nothing, but their children are still
// walked.
void PrintPlacedFiles(std::ostream& out, const CNode& node, const std::u16string& folder, const fs::path& dest) {
  const auto* entry = dynamic_cast<const CZipFileIndexObject*>(node.GetData());
  if (entry != nullptr && !entry->IsFolder() && !entry->IsPredefined()) {
    const std::u16string target = TargetFolder(node, folder);
    // An empty target means the file had no folder to go to, so it is shown by its path in the
    // list's tree instead.
    if (target.empty()) {
      out << "  " << Printable(TreePath(node)) << " -> (not extracted: no target folder)\n";
    } else {
      std::u16string path = target;
      if (path.back() != u'\\') path += u'\\';
      path += entry->GetName();
      out << "  " << Printable(path) << " -> " << Printable(DrivePlace(dest, path).string()) << "\n";
    }
  }
  for (size_t i = 0; i < node.GetChildCount(); ++i) PrintPlacedFiles(out, *node.GetChild(i), folder, dest);
}

// "C:\x\y.txt (DIR/C/x/y.txt): why".
std::string Describe(const RecordingExtract::Failure& failure, const fs::path& dest) {
  std::string text = Printable(failure.target);
  // The place below `dest` is added only when the target maps onto a drive. Otherwise the Windows
  // path stands alone.
  if (WhyNoDrivePlace(failure.target).empty()) text += " (" + Printable(DrivePlace(dest, failure.target).string()) + ")";
  return text + ": " + failure.why;
}

}  // namespace

// The package, install folder, list and every entry in the list are all checked before the drives
// are redirected below `dest` and the engine writes. It returns 0 on success and 1 on any failure.
int ExtractCommand(const fs::path& package, const std::string& list, const fs::path& dest_argument,
                   const std::string& install_folder, Console& console) {
  const std::string shown = Printable(package.string());
  if (hostfs::KindOf(package) != hostfs::Kind::kFile) {
    console.err << "glimmora-pack: " << shown << ": no such file\n";
    return 1;
  }
  // An empty --install-folder passes this check and is replaced by the product's default once the
  // index is loaded.
  std::u16string folder = platform::FromUtf8(install_folder);
  if (!folder.empty() && !WhyNoDrivePlace(folder).empty()) {
    console.err << "glimmora-pack: --install-folder \"" << Printable(install_folder)
                << "\": expected a folder on a drive such as C:\\Program Files\\Glimmora, made of plain names\n";
    return 1;
  }
  // Made absolute once; the same path is passed to Redirect and used to print every place below
  // it.
  const fs::path dest = hostfs::Absolute(dest_argument);
  if (!hostfs::MakeFolders(dest)) {
    console.err << "glimmora-pack: --dest " << Printable(dest_argument.string()) << ": cannot be made a folder\n";
    return 1;
  }

  // The stand-in special folders are made in the private root until the
  // drives move to DIR.
  PrivateRoot root;
  if (!root.ok()) {
    console.err << "glimmora-pack: " << Printable(root.error()) << "\n";
    return 1;
  }
  RecordingExtract extract;
  // A path that cannot be converted gives the engine an empty path. LoadPackageIndex converts it
  // the same way and reports EXTRACT_ERR_OPEN.
  extract.SetPackagePath(hostfs::CorePath(package).value_or(std::u16string()));
  PackageTable table;
  std::string why;
  // Fills the engine's own project from the package index, so the lists looked up below are the
  // ones the engine extracts.
  int32_t result = LoadPackageIndex(package, table, *extract.GetProject(), why);
  if (result != EXTRACT_OK) {
    console.err << "glimmora-pack: " << shown << ": cannot read the package: " << ResultCodeName(result) << ", "
                << ResultCodeMeaning(result);
    if (!why.empty()) console.err << " (" << Printable(why) << ")";
    console.err << "\n";
    return 1;
  }
  CInstallProject& project = *extract.GetProject();
  if (folder.empty()) {
    folder = DefaultInstallFolder(project.GetProductInfo().GetName());
    // The default is built from the package's product name, which can be anything, so it is
    // checked like a passed folder.
    if (!WhyNoDrivePlace(folder).empty()) {
      console.err << "glimmora-pack: " << shown << ": the product name \"" << Printable(project.GetProductInfo().GetName())
                  << "\" cannot be a folder name; pass --install-folder\n";
      return 1;
    }
  }
  // The entry check and the engine both receive the folder ending in a backslash.
  if (folder.back() != u'\\') folder += u'\\';

  const std::u16string list_name = platform::FromUtf8(list);
  const CExtractFileList* chosen = project.FindExtractList(list_name);
  if (chosen == nullptr) {
    console.err << "glimmora-pack: " << shown << ": extracting list \"" << Printable(list) << "\" failed: "
                << ResultCodeName(EXTRACT_ERR_NOT_FOUND) << ", " << ResultCodeMeaning(EXTRACT_ERR_NOT_FOUND)
                << "; the package has";
    // The first name is preceded by a space and the rest by a comma, as in: has "A", "B".
    const char* separator = " ";
    for (const auto& l : project.GetExtractLists()) {
      console.err << separator << "\"" << Printable(l->GetName()) << "\"";
      separator = ", ";
    }
    console.err << "\n";
    return 1;
  }
  // Every entry of the chosen list is checked against the install folder. A single problem refuses
  // the whole list before anything is written.
  const std::vector<EntryProblem> problems = CheckListEntries(*chosen, folder);
  if (!problems.empty()) {
    for (const EntryProblem& problem : problems) {
      console.err << "glimmora-pack: " << shown << ": unsafe entry " << EntryLabel(list_name, problem.path) << ": "
                  << problem.what << "\n";
    }
    console.err << "glimmora-pack: " << shown << ": list \"" << Printable(list)
                << "\" not extracted: the package is damaged; nothing was written\n";
    return 1;
  }

  // The redirect comes only after every check has passed, just before the engine writes.
  root.Redirect(dest);
  extract.SetDestDir(folder);
  // The progress callback and user data are null, so nothing is reported while writing.
  result = extract.ExtractListTo(folder, list_name, nullptr, nullptr);
  if (result != EXTRACT_OK) {
    console.err << "glimmora-pack: " << shown << ": extracting list \"" << Printable(list) << "\" failed: "
                << ResultCodeName(result) << ", " << ResultCodeMeaning(result) << "\n";
    // The failures recorded during this run name each file the engine could not write.
    for (const RecordingExtract::Failure& failure : extract.failures()) {
      console.err << "glimmora-pack: " << shown << ": cannot write " << Describe(failure, dest) << "\n";
    }
    return 1;
  }
  console.out << "extracted list \"" << Printable(list) << "\" with install folder " << Printable(folder) << " below "
              << Printable(dest.string()) << ":\n";
  // Printed from the list's root, one line per file.
  PrintPlacedFiles(console.out, *chosen->GetTree().GetRoot(), folder, dest);
  return 0;
}

}  // namespace glimmora_pack
