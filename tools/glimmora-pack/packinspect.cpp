/*
 * Reads a built package and reports what it holds for the `list` command, either as aligned text
 * or, through the JSON builders, as one document. ListPackage first makes sure the path is a
 * regular file and opens it once to take its size and find the trailer magic. It then loads the
 * index table and the install project; each failure writes one error line and returns 1. The text
 * form prints the table rows, then the product, author and project records, then each extract list
 * as an indented tree whose file lines show their target under the chosen install folder.
 */
#include "packinspect.h"

#include <iomanip>
#include <optional>
#include <sstream>

#include "build/packageformat.h"
#include "build/resultcodes.h"
#include "hostfs.h"
#include "packconsole.h"
#include "packindex.h"
#include "packjson.h"
#include "packroot.h"
#include "platform/file.h"
#include "platform/text.h"

namespace glimmora_pack {
namespace {

namespace fs = std::filesystem;

struct CodeRow {
  int32_t code;
  const char* name;
  const char* meaning;
};

// FindCode searches this table linearly and the first row with a matching code wins. A new result
// code needs one row here; a code missing from the table is shown by its number alone.
constexpr CodeRow kCodes[] = {
    {EXTRACT_ERR_OPEN, "EXTRACT_ERR_OPEN", "the package or an output cannot be opened"},
    {EXTRACT_ERR_SIGNATURE, "EXTRACT_ERR_SIGNATURE", "not a package, or its trailer or index is damaged"},
    {EXTRACT_OK, "EXTRACT_OK", "success"},
    {EXTRACT_ERR_DATA, "EXTRACT_ERR_DATA", "a packed stream is damaged or an entry name is unsafe"},
    {EXTRACT_ERR_EMPTY, "EXTRACT_ERR_EMPTY", "the package table has no entry"},
    {EXTRACT_ERR_CREATE, "EXTRACT_ERR_CREATE", "a temporary or output file cannot be created or written"},
    {BUILD_ERR_SOURCE, "BUILD_ERR_SOURCE", "a source file cannot be read or packed"},
    {BUILD_ERR_PROJECT, "BUILD_ERR_PROJECT", "no project, no product record or no readable engine image"},
    {BUILD_ERR_INDEX, "BUILD_ERR_INDEX", "the index could not be written"},
    {EXTRACT_ERR_NOT_FOUND, "EXTRACT_ERR_NOT_FOUND", "no extract list of that name"},
    {EXTRACT_ERR_NO_DIR, "EXTRACT_ERR_NO_DIR", "no target folder"},
};

const CodeRow* FindCode(int32_t code) {
  for (const CodeRow& row : kCodes) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// The cases are tried in this order: no entry; the list's root, a predefined entry without a
// parent, shown by name only; another predefined folder, with the path it resolves to here; a
// plain folder, marked when it is the destination root; and otherwise a file. Each level indents
// two more spaces.
void PrintNode(std::ostream& out, const CNode& node, const std::u16string& destination, int depth) {
  const CZipFileIndexObject* entry = EntryOf(node);
  const std::string indent(static_cast<size_t>(2 * depth), ' ');
  if (entry == nullptr) {
    out << indent << "(an entry without data)\n";
  } else if (entry->IsPredefined() && node.GetParent() == nullptr) {
    out << indent << Printable(entry->GetName()) << "\n";
  } else if (entry->IsPredefined()) {
    const std::u16string resolved = entry->GetDisplayName();
    out << indent << Printable(entry->GetName()) << "\\  = "
        << (resolved.empty() ? std::string("(no such folder here)") : Printable(resolved) + "\\") << "\n";
  } else if (entry->IsFolder()) {
    out << indent << Printable(entry->GetName()) << "\\";
    if (entry->IsDestinationRoot()) out << "  (destination root = " << Printable(destination) << ")";
    out << "\n";
  } else {
    // An empty result means the file has nowhere to go here. Otherwise the entry's name is
    // appended straight after the folder with no separator added, so the destination passed in
    // must end in a backslash.
    const std::u16string folder = TargetFolder(node, destination);
    out << indent << Printable(entry->GetName()) << "  -> "
        << (folder.empty() ? std::string("(no target folder)") : Printable(folder) + Printable(entry->GetName())) << "  ("
        << entry->GetPackedSize() << " bytes packed at offset " << entry->GetOffset() << ")\n";
  }
  for (size_t i = 0; i < node.GetChildCount(); ++i) PrintNode(out, *node.GetChild(i), destination, depth + 1);
}

// Prints at least four upper-case hex digits with leading zeros, so 255 becomes "0x00FF". A value
// of 0x12345 keeps all five digits because setw only sets a minimum width.
std::string Hex(int32_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << std::uppercase << std::setw(4) << std::setfill('0') << value;
  return text.str();
}

void PrintRecords(std::ostream& out, CInstallProject& project) {
  const CInstallProductInfo& product = project.GetProductInfo();
  out << "product: " << Printable(product.GetName()) << "\n"
      << "  version: " << Printable(product.GetVersion()) << "\n"
      << "  company: " << Printable(product.GetCompany()) << "\n"
      << "  web: " << Printable(product.GetWeb()) << "\n"
      << "  email: " << Printable(product.GetEmail()) << "\n"
      << "  telephone: " << Printable(product.GetTelephone()) << "\n"
      << "  default install folder: " << Printable(product.GetDefaultInstallFolder()) << "\n"
      << "  install folder token: " << Printable(product.GetInstallFolderToken().GetToken()) << " (id "
      << product.GetInstallFolderToken().GetId() << ")\n"
      << "  engine image: " << Printable(product.GetEngineFile()) << "\n"
      << "  output file: " << Printable(product.GetOutputFile()) << "\n";
  CInstallAuthorInfo& author = project.GetAuthorInfo();
  out << "author: " << Printable(author.GetName()) << "\n"
      << "  web: " << Printable(author.GetWeb()) << "\n"
      << "  address: " << Printable(author.GetAddress()) << "\n"
      << "  telephone: " << Printable(author.GetTelephone()) << "\n"
      << "  email: " << Printable(author.GetEmail()) << "\n";
  CInsallProjectInfo& info = project.GetProjectInfo();
  out << "project: " << Printable(info.GetProjectName()) << "\n"
      << "  creator: " << Printable(info.GetCreator()) << "\n"
      << "  build log: " << Printable(info.GetBuildLogFile()) << "\n"
      << "  languages:";
  if (info.GetLanguages().empty()) out << " (none)";
  for (const auto& language : info.GetLanguages()) {
    out << " " << Printable(language->GetName()) << " (" << Hex(language->GetId()) << ")";
  }
  out << "\n";
}

}  // namespace

const CZipFileIndexObject* EntryOf(const CNode& node) {
  return dynamic_cast<const CZipFileIndexObject*>(node.GetData());
}

std::string ResultCodeName(int32_t code) {
  const CodeRow* row = FindCode(code);
  // An unknown code keeps its number, so 42 becomes "result (42)".
  return std::string(row ? row->name : "result") + " (" + std::to_string(code) + ")";
}

std::string ResultCodeMeaning(int32_t code) {
  const CodeRow* row = FindCode(code);
  return row ? row->meaning : "an unknown result";
}

// Walks up toward the root, putting each name in front, and stops before the root itself, so the
// list's computer entry never appears. For node B under A under the root, the path grows from "B"
// to "A\B". A node without an entry contributes "?".
std::u16string TreePath(const CNode& node) {
  std::u16string path;
  for (const CNode* at = &node; at != nullptr && at->GetParent() != nullptr; at = at->GetParent()) {
    const CZipFileIndexObject* entry = EntryOf(*at);
    const std::u16string name = entry ? entry->GetName() : u"?";
    path = path.empty() ? name : name + u"\\" + path;
  }
  return path;
}

void PrintTree(std::ostream& out, const CExtractFileList& list, const std::u16string& destination) {
  out << "list \"" << Printable(list.GetName()) << "\":\n";
  PrintNode(out, *list.GetTree().GetRoot(), destination, 1);
}

std::u16string DefaultInstallFolder(const std::u16string& productName) {
  return u"C:\\Program Files\\" + productName + u"\\";
}

int ListPackage(const fs::path& package, const std::u16string& destination, std::ostream& out, std::ostream& err,
                bool as_json) {
  const std::string shown = Printable(package.string());
  if (hostfs::KindOf(package) != hostfs::Kind::kFile) {
    err << "glimmora-pack: " << shown << ": no such file\n";
    return 1;
  }
  PrivateRoot root;
  if (!root.ok()) {
    err << "glimmora-pack: " << root.error() << "\n";
    return 1;
  }
  const std::u16string path = hostfs::CorePath(package).value_or(std::u16string());

  std::optional<uint32_t> distance;
  int64_t size = -1;
  {
    // The file is opened in its own block, so this handle lives only for the size and magic reads
    // and ends before LoadPackageIndex reads the package by its path.
    platform::File file = platform::File::Open(path, platform::OpenMode::kReadShared);
    if (!file.IsOpen()) {
      err << "glimmora-pack: " << shown << ": cannot be opened\n";
      return 1;
    }
    size = file.Size();
    // An empty result means no trailer magic was found. Otherwise it holds the magic's distance
    // from the end of the file, which is printed later in bytes.
    distance = LocatePackageMagic(file);
  }
  if (!distance) {
    err << "glimmora-pack: " << shown << ": not a package (no trailer near the end of the file)\n";
    return 1;
  }

  PackageTable table;
  CInstallProject project;
  std::string why;
  const int32_t result = LoadPackageIndex(package, table, project, why);
  if (result != EXTRACT_OK) {
    err << "glimmora-pack: " << shown << ": cannot read the package: " << ResultCodeName(result) << ", "
        << ResultCodeMeaning(result);
    if (!why.empty()) err << " (" << Printable(why) << ")";
    err << "\n";
    return 1;
  }

  // With no destination given, the package's default folder is used, and it already ends in a
  // backslash. A given destination gets a backslash added when it lacks one. Either way the folder
  // is never empty when back() is read, and file names can be appended to it directly.
  std::u16string folder = destination.empty() ? DefaultInstallFolder(project.GetProductInfo().GetName()) : destination;
  if (folder.back() != u'\\') folder += u'\\';
  if (as_json) {
    out << DumpJson(PackageListJson(package.string(), size, *distance, table, project, folder));
    return 0;
  }

  // One row reads "table row"; any other count, zero included, reads "table rows".
  out << "package: " << shown << " (" << size << " bytes)\n"
      << "trailer: magic " << *distance << " bytes from the end, " << table.count
      << (table.count == 1 ? " table row" : " table rows") << "\n";
  out << "  " << std::left << std::setw(4) << "#" << std::setw(20) << "name" << std::right << std::setw(12)
      << "offset" << std::setw(12) << "unpacked" << std::setw(12) << "packed" << "\n";
  for (uint32_t i = 0; i < table.count; ++i) {
    const PackageTableEntry& row = table.rows[i];
    out << "  " << std::left << std::setw(4) << i << std::setw(20) << Printable(row.name) << std::right << std::setw(12)
        << row.offset << std::setw(12) << row.unpackedSize << std::setw(12) << row.packedSize << "\n";
  }
  // std::left stays set on the stream afterwards, so the records, the trees and anything written
  // to `out` later are left-adjusted.
  out << std::left;

  PrintRecords(out, project);
  for (const auto& list : project.GetExtractLists()) PrintTree(out, *list, folder);
  return 0;
}

}  // namespace glimmora_pack
