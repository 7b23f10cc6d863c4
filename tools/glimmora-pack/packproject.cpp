/*
 * Turns a JSON project file into a PackProject: the install project the builder reads, the output
 * and build log paths, warnings, and the ordered list of files with their sizes. Loader reads the
 * document in a fixed order and validates as it goes. Every problem throws a ProjectFault carrying
 * a JSON path such as "lists[0].entries[2].file"; LoadPackProject catches it and turns it into one
 * error line, leaving `out` empty. While lists are read, children_ indexes each folder's entries
 * by case-folded name for duplicate and merge checks. sizes_ records each file's size for the
 * output checks and the plan.
 */
#include "packproject.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "build/packageformat.h"
#include "hostfs.h"
#include "packconsole.h"
#include "packnames.h"
#include "platform/file.h"
#include "platform/text.h"

namespace glimmora_pack {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The one list every project must have. It is built first, and its folders are copied into every
// other list.
constexpr char kCommonList[] = "Common";

// A fault in the project: where it is (a path into the JSON document) and
// what is wrong. Thrown inside the loader, turned into the error line at
// its top.
struct ProjectFault {
  std::string where;
  std::string what;
};

// Never returns, so no check needs a value after calling it.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw ProjectFault{where, what}; }

std::string Quote(const std::string& text) { return "\"" + Printable(text) + "\""; }
std::string Quote(const std::u16string& text) { return Quote(platform::ToUtf8(text)); }

// Builds error paths: Member("", "lists") is "lists", Member("product", "name") is "product.name",
// and Item("lists", 2) is "lists[2]".
std::string Member(const std::string& where, const std::string& key) { return where.empty() ? key : where + "." + key; }
std::string Item(const std::string& where, size_t index) { return where + "[" + std::to_string(index) + "]"; }

// Rejects a non-object first, then the first key not in `allowed`. A misspelt key is therefore
// reported at its own path instead of being ignored.
void CheckObject(const json& value, const std::string& where, std::initializer_list<const char*> allowed) {
  if (!value.is_object()) Fail(where, "expected an object");
  for (auto it = value.begin(); it != value.end(); ++it) {
    const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
    if (!known) Fail(Member(where, it.key()), "unknown key");
  }
}

// A key present with a non-string value, null included, fails rather than counting as absent.
std::optional<std::string> OptionalString(const json& object, const char* key, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (!it->is_string()) Fail(Member(where, key), "expected a string");
  return it->get<std::string>();
}

// The message tells absent ("missing") apart from empty ("must not be empty").
std::string RequiredString(const json& object, const char* key, const std::string& where) {
  std::optional<std::string> text = OptionalString(object, key, where);
  if (!text) Fail(Member(where, key), "missing");
  if (text->empty()) Fail(Member(where, key), "must not be empty");
  return *text;
}

// An absent optional field becomes empty text; a present one must still be a string.
std::u16string Text(const json& object, const char* key, const std::string& where) {
  return platform::FromUtf8(OptionalString(object, key, where).value_or(std::string()));
}

std::optional<bool> OptionalBool(const json& object, const char* key, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (!it->is_boolean()) Fail(Member(where, key), "expected true or false");
  return it->get<bool>();
}

// A language id: a number or a "0x..." string, as the tables write them.
int32_t LanguageId(const json& object, const std::string& where) {
  const auto it = object.find("id");
  if (it == object.end()) Fail(Member(where, "id"), "missing");
  int64_t id = -1;
  if (it->is_number_integer()) {
    id = it->get<int64_t>();
  } else if (it->is_string()) {
    const std::string text = it->get<std::string>();
    size_t used = 0;
    try {
      // Base 0 lets stoll read "0x10" as 16 and "16" as 16. A leading 0 makes the number octal, so
      // "010" is 8.
      id = std::stoll(text, &used, 0);
    } catch (const std::exception&) {
      used = 0;
    }
    // Trailing characters, as in "12ab" where only two of four are used, or a string stoll rejects
    // or cannot fit, leave -1 for the range check below.
    if (used != text.size() || text.empty()) id = -1;
  }
  // A JSON number that is not an integer, such as 1.5, also still holds -1 here and fails.
  if (id < 0 || id > 0xFFFF) Fail(Member(where, "id"), "expected a language id from 0 to 0xFFFF");
  return static_cast<int32_t>(id);
}

// Unlike the public EntryOf, this takes a pointer and returns a mutable entry; the node must not
// be null.
CZipFileIndexObject* EntryOf(const CNode* node) { return dynamic_cast<CZipFileIndexObject*>(node->GetData()); }

std::shared_ptr<CZipFileIndexObject> MakeFolder(const std::u16string& name, bool destination_root) {
  auto entry = std::make_shared<CZipFileIndexObject>();
  entry->SetName(name);
  entry->SetFolder(true);
  entry->SetDestinationRoot(destination_root);
  return entry;
}

std::shared_ptr<CZipFileIndexObject> MakePredefined(const CPreDefineFolder& row) {
  auto entry = std::make_shared<CZipFileIndexObject>();
  entry->SetFolder(true);
  entry->SetPredefined(true);
  entry->SetFolderToken(row);
  return entry;
}

// A copy of a folder entry for another list's skeleton. The entry's copy
// leaves the token behind, so a predefined folder is given it again.
std::shared_ptr<CZipFileIndexObject> CopyFolder(const CZipFileIndexObject& folder) {
  auto entry = std::make_shared<CZipFileIndexObject>(folder);
  if (folder.IsPredefined()) entry->SetFolderToken(folder.GetFolderToken());
  return entry;
}

class Loader {
 public:
  // Keeps references to the request and the result, so both must outlive the Loader;
  // LoadPackProject uses it only as a temporary.
  Loader(const BuildRequest& request, PackProject& out) : request_(request), out_(out) {}

  // The output path is set before the project info is read, so the default build log can be
  // derived from it. The lists are read before the engine and output checks, which compare against
  // every source file collected in sizes_. Planning comes last, once all trees are complete.
  void Load() {
    const json document = Parse();
    CheckObject(document, "", {"title", "product", "author", "project", "lists"});
    out_.project = std::make_unique<CInstallProject>();
    out_.output = hostfs::Absolute(request_.output).lexically_normal();
    CInstallProject& project = *out_.project;

    if (!document.contains("product")) Fail("product", "missing");
    ReadProduct(document["product"], project.GetProductInfo());
    project.SetTitle(Text(document, "title", ""));
    // A missing or empty title falls back to the product's name, which ReadProduct requires to be
    // non-empty.
    if (project.GetTitle().empty()) project.SetTitle(project.GetProductInfo().GetName());
    if (document.contains("author")) ReadAuthor(document["author"], project.GetAuthorInfo());
    // A missing "project" section is read as an empty object, so its defaults for creator and
    // build log still apply.
    ReadProjectInfo(document.contains("project") ? document["project"] : json::object(), project.GetProjectInfo());
    ReadLists(document);
    ResolveEngine(project.GetProductInfo());
    CheckOutput();
    PlanFiles();
  }

 private:
  json Parse() {
    // Only a regular file passes; a folder and a missing path get the same message.
    if (hostfs::KindOf(request_.projectFile) != hostfs::Kind::kFile) Fail("", "no such project file");
    // Read through the platform layer, which opens without waiting and only
    // a file: something put in the project's place since the check above
    // is refused, not waited on.
    const std::optional<std::u16string> path = hostfs::CorePath(request_.projectFile);
    platform::File file = path ? platform::File::Open(*path, platform::OpenMode::kReadShared) : platform::File();
    if (!file.IsOpen()) Fail("", "cannot be read");
    std::string text;
    char block[65536];
    // The loop treats 0 from Read as the end of the file and a negative count as a read failure.
    for (int64_t n; (n = file.Read(block, sizeof block)) != 0;) {
      if (n < 0) Fail("", "cannot be read");
      text.append(block, static_cast<size_t>(n));
    }
    try {
      return json::parse(text);
    } catch (const json::parse_error& e) {
      // The library's message starts with its own tag, which tells the
      // author nothing.
      std::string message = e.what();
      const size_t tag_end = message.find("] ");
      if (message.rfind("[json.", 0) == 0 && tag_end != std::string::npos) message.erase(0, tag_end + 2);
      Fail("", "malformed JSON: " + message);
    }
  }

  // A path as the author wrote it, relative to the project file's folder.
  fs::path Resolve(std::string text) const {
    // Backslashes become forward slashes first, so bin\app.exe written on Windows also names a
    // file on other hosts. With the project file in /work/p, ..\lib\a.dll resolves to
    // /work/lib/a.dll.
    std::replace(text.begin(), text.end(), '\\', '/');
    fs::path path = fs::u8path(text);
    if (path.is_relative()) path = base_ / path;
    return path.lexically_normal();
  }

  std::string Display(const fs::path& path) const {
    // A path inside the project folder is shown relative to it with forward slashes, so
    // /work/p/bin/a becomes bin/a. A path outside, whose relative form starts with "..", is shown
    // in full.
    const fs::path relative = path.lexically_relative(base_);
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
    return path.string();
  }

  // How the builder is given a file of the author's.
  std::u16string HostText(const fs::path& path, const std::string& where) const {
    const std::optional<std::u16string> text = hostfs::CorePath(path);
    if (!text) Fail(where, Quote(Display(path)) + " is not valid UTF-8");
    return *text;
  }

  // A file or folder name as the package holds it.
  std::u16string NameText(const fs::path& name, const std::string& where) const {
    const std::optional<std::u16string> text = hostfs::Utf16(name);
    if (!text) Fail(where, Quote(Display(name)) + " is not valid UTF-8");
    return *text;
  }

  // The packer refuses what any reader of the package would refuse.
  void CheckName(const std::u16string& name, const std::string& where) const {
    if (!IsSafeEntryName(name)) {
      Fail(where, Quote(name) +
                      " cannot be a file name on the target machine (empty, \".\" or \"..\", a control character,"
                      " one of \\ / : * ? \" < > |, a trailing dot or space, a device name such as CON or COM1,"
                      " half a surrogate pair, or longer than 255)");
    }
  }

  void ReadProduct(const json& value, CInstallProductInfo& product) {
    const std::string where = "product";
    CheckObject(value, where,
                {"name", "version", "web", "email", "telephone", "company", "defaultInstallFolder",
                 "installFolderToken", "engine"});
    // Only the name is required; every other product field defaults to empty text.
    product.SetName(platform::FromUtf8(RequiredString(value, "name", where)));
    product.SetVersion(Text(value, "version", where));
    product.SetWeb(Text(value, "web", where));
    product.SetEmail(Text(value, "email", where));
    product.SetTelephone(Text(value, "telephone", where));
    product.SetCompany(Text(value, "company", where));
    product.SetDefaultInstallFolder(Text(value, "defaultInstallFolder", where));
    // The token must name a row of the predefined folder table; an unknown token fails here with
    // the key's path.
    if (const auto token = OptionalString(value, "installFolderToken", where)) {
      product.SetInstallFolderToken(Predefined(platform::FromUtf8(*token), Member(where, "installFolderToken")));
    }
    if (const auto engine = OptionalString(value, "engine", where)) {
      if (engine->empty()) Fail(Member(where, "engine"), "must not be empty");
      // The engine path is only remembered here; ResolveEngine decides later whether --engine
      // takes its place.
      project_engine_ = Resolve(*engine);
    }
  }

  void ReadAuthor(const json& value, CInstallAuthorInfo& author) {
    const std::string where = "author";
    CheckObject(value, where, {"name", "web", "address", "telephone", "email"});
    author.SetName(Text(value, "name", where));
    author.SetWeb(Text(value, "web", where));
    author.SetAddress(Text(value, "address", where));
    author.SetTelephone(Text(value, "telephone", where));
    author.SetEmail(Text(value, "email", where));
  }

  void ReadProjectInfo(const json& value, CInsallProjectInfo& info) {
    const std::string where = "project";
    CheckObject(value, where, {"name", "creator", "buildLog", "languages"});
    info.SetProjectName(Text(value, "name", where));
    const auto creator = OptionalString(value, "creator", where);
    info.SetCreator(platform::FromUtf8(creator.value_or("glimmora-pack")));
    // The recorded project folder is always the project file's own folder, whatever the file
    // contains.
    info.SetProjectFolder(HostText(base_, ""));
    if (const auto log = OptionalString(value, "buildLog", where)) {
      if (log->empty()) Fail(Member(where, "buildLog"), "must not be empty");
      out_.buildLog = Resolve(*log);
    } else {
      // Without a buildLog key, the log sits next to the output with ".log" appended to its full
      // name: /out/setup.exe gives /out/setup.exe.log.
      out_.buildLog = out_.output;
      out_.buildLog += ".log";
    }
    info.SetBuildLogFile(HostText(out_.buildLog, Member(where, "buildLog")));

    const auto languages = value.find("languages");
    if (languages == value.end()) return;
    const std::string list_where = Member(where, "languages");
    if (!languages->is_array()) Fail(list_where, "expected an array");
    for (size_t i = 0; i < languages->size(); ++i) {
      const json& language = (*languages)[i];
      const std::string item = Item(list_where, i);
      CheckObject(language, item, {"name", "id"});
      // Each language needs a non-empty name and an id from LanguageId. Languages are kept in the
      // order written, and duplicates are not checked.
      info.GetLanguages().push_back(std::make_shared<CPreLang>(
          platform::FromUtf8(RequiredString(language, "name", item)), LanguageId(language, item)));
    }
  }

  const CPreDefineFolder& Predefined(const std::u16string& token, const std::string& where) const {
    // The reference is to the row FindByToken found in the table's Instance(), not a copy.
    const CPreDefineFolder* row = CPreDefineFolderTable::Instance().FindByToken(token);
    if (row == nullptr) {
      Fail(where, "unknown predefined folder " + Quote(token) + " (the tokens are listed in the README)");
    }
    return *row;
  }

  void ReadLists(const json& document) {
    const auto lists = document.find("lists");
    if (lists == document.end()) Fail("lists", "missing");
    if (!lists->is_array()) Fail("lists", "expected an array");
    // Common first: every other list starts from its folders.
    std::vector<size_t> order;
    std::set<std::string> names;
    for (size_t i = 0; i < lists->size(); ++i) {
      const json& list = (*lists)[i];
      const std::string where = Item("lists", i);
      CheckObject(list, where, {"name", "entries"});
      const std::string name = RequiredString(list, "name", where);
      // Names are compared exactly, so "common" and "Common" are two lists, and only the exact
      // name "Common" satisfies the required list.
      if (!names.insert(name).second) Fail(Member(where, "name"), "a second list named " + Quote(name));
      if (name == kCommonList) {
        // Common moves to the front and the others keep their order: lists written as A, Common, B
        // are built as Common, A, B.
        order.insert(order.begin(), i);
      } else {
        order.push_back(i);
      }
    }
    if (names.count(kCommonList) == 0) Fail("lists", "no list named \"Common\" (the files every installation gets)");

    auto& extract_lists = out_.project->GetExtractLists();
    // The first pass has already checked every list's keys and name, so this pass reads "name"
    // without checks.
    for (size_t i : order) {
      const json& list = (*lists)[i];
      const std::string where = Item("lists", i);
      auto extract_list = std::make_shared<CExtractFileList>(platform::FromUtf8(list["name"].get<std::string>()));
      CNode* root = extract_list->GetTree().GetRoot();
      root->SetData(MakeDestinationComputerEntry());
      // Every list after the first (which is Common) starts with a copy of Common's folders, files
      // excluded, so its own entries merge into the same folder structure.
      if (!extract_lists.empty()) CopySkeleton(*extract_lists.front()->GetTree().GetRoot(), root);
      AddEntries(root, list, where, true);
      extract_lists.push_back(extract_list);
    }
  }

  void AddEntries(CNode* parent, const json& owner, const std::string& where, bool top) {
    const auto entries = owner.find("entries");
    if (entries == owner.end()) return;
    const std::string list_where = Member(where, "entries");
    if (!entries->is_array()) Fail(list_where, "expected an array");
    // depth_ counts nested entries arrays and is lowered again after them, so siblings are checked
    // at the same level.
    CheckDepth(++depth_, list_where);
    for (size_t i = 0; i < entries->size(); ++i) AddEntry(parent, (*entries)[i], Item(list_where, i), top);
    --depth_;
  }

  // A Windows path of 260 characters has fewer levels than this; the limit
  // keeps a runaway project from exhausting the stack.
  static void CheckDepth(size_t depth, const std::string& where) {
    constexpr size_t kMaxDepth = 128;
    if (depth > kMaxDepth) Fail(where, "folders nest deeper than " + std::to_string(kMaxDepth) + " levels");
  }

  void AddEntry(CNode* parent, const json& entry, const std::string& where, bool top) {
    if (!entry.is_object()) Fail(where, "expected an object");
    // Counting the four kind keys catches both an entry with none and one with two, such as a file
    // that also names a folder.
    const int kinds = static_cast<int>(entry.contains("predefined")) + static_cast<int>(entry.contains("folder")) +
                      static_cast<int>(entry.contains("file")) + static_cast<int>(entry.contains("dir"));
    if (kinds != 1) Fail(where, "needs exactly one of \"predefined\", \"folder\", \"file\" and \"dir\"");

    if (entry.contains("predefined")) {
      CheckObject(entry, where, {"predefined", "entries"});
      // Only entries in a list's own "entries" may be predefined; AddEntries passes top as false
      // to everything deeper.
      if (!top) Fail(where, "a predefined folder stands only at the top of a list");
      const std::u16string token = platform::FromUtf8(RequiredString(entry, "predefined", where));
      const CPreDefineFolder& row = Predefined(token, Member(where, "predefined"));
      const auto entries = entry.find("entries");
      // The warning is raised only when the entry lists children and its row resolves to nothing.
      // The entry is still added.
      if (entries != entry.end() && entries->is_array() && !entries->empty() && row.Resolve().empty()) {
        out_.warnings.push_back(request_.projectFile.string() + ": " + where + ": " + platform::ToUtf8(token) +
                                " is no folder on the target machine; what is below it is never installed");
      }
      // MergeFolder returns an existing child of the same name instead of adding another one;
      // nullopt skips the destination root comparison.
      CNode* node = MergeFolder(parent, MakePredefined(row), std::nullopt, where);
      AddEntries(node, entry, where, false);
      return;
    }
    // Below the computer only predefined folders have a place to go.
    if (top) Fail(where, "the top of a list holds only predefined folders, such as {\"predefined\": \"[ProgramFilesFolder]\"}");

    if (entry.contains("folder")) {
      CheckObject(entry, where, {"folder", "destinationRoot", "entries"});
      const std::u16string name = platform::FromUtf8(RequiredString(entry, "folder", where));
      CheckName(name, Member(where, "folder"));
      const std::optional<bool> root = OptionalBool(entry, "destinationRoot", where);
      // An entry without destinationRoot takes the existing folder's setting when it merges, and
      // false when it is new. A stated value must agree with an existing folder.
      CNode* node = MergeFolder(parent, MakeFolder(name, root.value_or(false)), root, where);
      AddEntries(node, entry, where, false);
      return;
    }

    if (entry.contains("file")) {
      CheckObject(entry, where, {"file", "name"});
      const fs::path source = Resolve(RequiredString(entry, "file", where));
      const hostfs::Kind kind = hostfs::KindOf(source);
      if (kind == hostfs::Kind::kMissing) {
        Fail(Member(where, "file"), "source " + Quote(Display(source)) + " does not exist");
      }
      if (kind == hostfs::Kind::kFolder) {
        Fail(Member(where, "file"), "source " + Quote(Display(source)) + " is a folder; use \"dir\" for a whole folder");
      }
      if (kind != hostfs::Kind::kFile) {
        Fail(Member(where, "file"), "source " + Quote(Display(source)) + " is not a regular file");
      }
      const auto name = OptionalString(entry, "name", where);
      // The package name is the "name" key when given, else the source's own file name. The error
      // path points at whichever key supplied the name, so a bad name is reported where it was
      // written.
      AddFile(parent, source, name ? platform::FromUtf8(*name) : NameText(source.filename(), where),
              name ? Member(where, "name") : Member(where, "file"));
      return;
    }

    CheckObject(entry, where, {"dir", "name", "destinationRoot"});
    const fs::path source = Resolve(RequiredString(entry, "dir", where));
    const hostfs::Kind kind = hostfs::KindOf(source);
    if (kind == hostfs::Kind::kMissing) {
      Fail(Member(where, "dir"), "source folder " + Quote(Display(source)) + " does not exist");
    }
    if (kind != hostfs::Kind::kFolder) Fail(Member(where, "dir"), "source " + Quote(Display(source)) + " is not a folder");
    const auto name = OptionalString(entry, "name", where);
    // "dir": "." names the folder after the project's own folder.
    const fs::path folder_name = source.filename().empty() ? source.parent_path().filename() : source.filename();
    const std::u16string folder = name ? platform::FromUtf8(*name) : NameText(folder_name, where);
    CheckName(folder, name ? Member(where, "name") : Member(where, "dir"));
    const std::optional<bool> root = OptionalBool(entry, "destinationRoot", where);
    // A dir entry becomes one folder, named after the source or after "name", merged like a
    // "folder" entry; the source folder's contents go below it.
    CNode* node = MergeFolder(parent, MakeFolder(folder, root.value_or(false)), root, where);
    std::vector<std::string> open_folders;
    // open_folders starts empty for each dir entry, so cycle detection covers only the links
    // inside that one source folder.
    AddDirectory(node, source, where, open_folders);
  }

  // The entry of that name (ignoring case) below `parent`, or null.
  CNode* FindChild(const CNode* parent, const std::u16string& name) const {
    // Lookup is by FoldName, which upper-cases the name, so README.txt and readme.TXT map to the
    // same key.
    const auto folder = children_.find(parent);
    if (folder == children_.end()) return nullptr;
    const auto child = folder->second.find(FoldName(name));
    return child == folder->second.end() ? nullptr : child->second;
  }

  // Every entry goes into the tree here, so that FindChild knows it.
  CNode* AddChild(CNode* parent, std::shared_ptr<CZipFileIndexObject> entry) {
    std::u16string key = FoldName(entry->GetName());
    // The key is taken before the entry is handed over to the tree.
    CNode* child = parent->AddChild(std::move(entry));
    children_[parent].emplace(std::move(key), child);
    return child;
  }

  void CopySkeleton(const CNode& from, CNode* to) {
    for (size_t i = 0; i < from.GetChildCount(); ++i) {
      const CNode* child = from.GetChild(i);
      const CZipFileIndexObject* entry = EntryOf(child);
      // Files and entry-less nodes are skipped, so only the folder structure is copied, empty
      // folders included.
      if (entry == nullptr || !entry->IsFolder()) continue;
      // The copy goes through AddChild so that later merges in this list find the copied folders
      // by name.
      CopySkeleton(*child, AddChild(to, CopyFolder(*entry)));
    }
  }

  // The folder of that name below `parent`, made when it is not there yet.
  CNode* MergeFolder(CNode* parent, std::shared_ptr<CZipFileIndexObject> folder, std::optional<bool> root,
                     const std::string& where) {
    CNode* existing = FindChild(parent, folder->GetName());
    if (existing == nullptr) return AddChild(parent, std::move(folder));
    const CZipFileIndexObject* entry = EntryOf(existing);
    // Merging into an existing file of the same name fails; a folder cannot share a name with a
    // file in one folder.
    if (!entry->IsFolder()) Fail(where, "a file named " + Quote(entry->GetName()) + " is already in this folder");
    if (root && *root != entry->IsDestinationRoot()) {
      Fail(where, "folder " + Quote(entry->GetName()) + " is the destination root in one place and not in another");
    }
    return existing;
  }

  void AddFile(CNode* parent, const fs::path& source, const std::u16string& name, const std::string& where) {
    CheckName(name, where);
    // Any existing child of that name, folder or file, makes this entry a duplicate.
    if (const CNode* existing = FindChild(parent, name)) {
      Fail(where, "a second entry named " + Quote(EntryOf(existing)->GetName()) + " in one folder (names ignore case)");
    }
    std::error_code ec;
    const std::optional<uint64_t> size = hostfs::FileSize(source, ec);
    if (!size) Fail(where, "cannot read the size of " + Quote(Display(source)) + ": " + ec.message());
    // The limit is UINT32_MAX, 4294967295 bytes; a file one byte larger fails.
    if (*size > UINT32_MAX) Fail(where, Quote(Display(source)) + " is larger than a package can hold (4 GB)");
    auto entry = std::make_shared<CZipFileIndexObject>();
    entry->SetName(name);
    entry->SetSourcePath(HostText(source, where));
    // The size taken now is the one the plan and the total use, keyed by the entry's address.
    sizes_[entry.get()] = *size;
    AddChild(parent, std::move(entry));
  }

  // The folder's contents in name order, so that a package built twice from
  // the same files is the same.
  void AddDirectory(CNode* node, const fs::path& folder, const std::string& where, std::vector<std::string>& open) {
    std::error_code ec;
    const std::string identity = hostfs::FolderIdentity(folder, ec);
    if (ec) Fail(where, "cannot read folder " + Quote(Display(folder)) + ": " + ec.message());
    // `open` holds the identities of the folders being walked, from the dir entry down to this
    // one; finding this folder among them means a link leads back to an ancestor. The identity is
    // removed on the way out, so the same folder reached from two separate branches is allowed.
    if (std::find(open.begin(), open.end(), identity) != open.end()) {
      Fail(where, "folder " + Quote(Display(folder)) + " contains itself through a link");
    }
    open.push_back(identity);
    // The depth counts the project's nested entries plus the folders walked on disk.
    CheckDepth(depth_ + open.size(), where);

    std::vector<fs::path> items = hostfs::FolderEntries(folder, ec);
    if (ec) Fail(where, "cannot read folder " + Quote(Display(folder)) + ": " + ec.message());
    // The sort compares the bytes of the file names, so it is case-sensitive: "B.txt" comes before
    // "a.txt".
    std::sort(items.begin(), items.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });

    for (const fs::path& item : items) {
      const std::string item_where = where + " (" + Display(item) + ")";
      const std::u16string name = NameText(item.filename(), item_where);
      const hostfs::Kind kind = hostfs::KindOf(item, ec);
      if (kind == hostfs::Kind::kMissing) {
        // A missing kind with no error, while the name is still taken, means a link whose target
        // is gone. Otherwise the read error itself is reported.
        if (!ec && hostfs::NameTaken(item)) Fail(item_where, Quote(Display(item)) + " is a link to nothing");
        Fail(item_where, "cannot read " + Quote(Display(item)) + ": " + ec.message());
      }
      if (kind == hostfs::Kind::kFolder) {
        CheckName(name, item_where);
        if (FindChild(node, name) != nullptr) {
          Fail(item_where, "a second entry named " + Quote(name) + " in one folder (names ignore case)");
        }
        // Subfolders found on disk are never destination roots, and the recursion keeps the dir
        // entry's path for its error messages.
        AddDirectory(AddChild(node, MakeFolder(name, false)), item, where, open);
      } else if (kind == hostfs::Kind::kFile) {
        AddFile(node, item, name, item_where);
      } else {
        Fail(item_where, Quote(Display(item)) + " is neither a file nor a folder");
      }
    }
    open.pop_back();
  }

  void ResolveEngine(CInstallProductInfo& product) {
    fs::path engine;
    std::string where;
    // The order of precedence is --engine on the command line, then product.engine from the
    // project, then the installed engine. `where` names the source so an error points at it.
    if (!request_.engine.empty()) {
      engine = hostfs::Absolute(request_.engine).lexically_normal();
      where = "--engine";
    } else if (project_engine_) {
      engine = *project_engine_;
      where = "product.engine";
    } else if (const fs::path installed = hostfs::InstalledEngine(); !installed.empty()) {
      engine = installed;
      where = "the installed engine";
    } else {
      Fail("product.engine", "no engine image: name it here or pass --engine IMAGE");
    }
    const hostfs::Kind kind = hostfs::KindOf(engine);
    if (kind == hostfs::Kind::kMissing) Fail(where, "engine image " + Quote(Display(engine)) + " does not exist");
    if (kind != hostfs::Kind::kFile) Fail(where, "engine image " + Quote(Display(engine)) + " is not a regular file");
    product.SetEngineFile(HostText(engine, where));
    // engine_ is kept for CheckOutput, which refuses an output or build log that is the engine
    // image.
    engine_ = engine;
  }

  // The builder truncates its output first: it must not be anything the
  // package is made from.
  void CheckOutput() {
    const fs::path& output = out_.output;
    const hostfs::Kind output_kind = hostfs::KindOf(output);
    // A missing output is accepted; an existing one must be a regular file.
    if (output_kind == hostfs::Kind::kFolder) Fail("-o", Quote(output.string()) + " is a folder");
    if (output_kind != hostfs::Kind::kMissing && output_kind != hostfs::Kind::kFile) {
      Fail("-o", Quote(output.string()) + " is not a regular file");
    }
    // Both the output's folder and the build log's folder must already exist; nothing here creates
    // them.
    const fs::path folder = output.parent_path();
    if (hostfs::KindOf(folder) != hostfs::Kind::kFolder) Fail("-o", "folder " + Quote(folder.string()) + " does not exist");
    const fs::path log_folder = out_.buildLog.parent_path();
    if (hostfs::KindOf(log_folder) != hostfs::Kind::kFolder) {
      Fail("project.buildLog", "folder " + Quote(log_folder.string()) + " of the build log does not exist");
    }
    out_.project->GetProductInfo().SetOutputFile(HostText(output, "-o"));

    // The inputs are the engine image, the project file and every source file added, taken from
    // the keys of sizes_; the sizes themselves are not needed here.
    std::vector<std::pair<fs::path, std::string>> inputs = {{engine_, "the engine image"},
                                                            {hostfs::Absolute(request_.projectFile), "the project file"}};
    for (const auto& [entry, size] : sizes_) {
      (void)size;
      inputs.emplace_back(hostfs::FromCorePath(entry->GetSourcePath()), "a source file");
    }
    const fs::path& log = out_.buildLog;
    for (const auto& [input, what] : inputs) {
      if (Same(input, output)) Fail("-o", Quote(output.string()) + " is " + what + "; the package would overwrite it");
    }
    if (Same(log, output)) Fail("-o", Quote(output.string()) + " is the build log; the package would overwrite it");
    // The builder appends its log while it reads the inputs: a log that is
    // one of them would be written into, and packed half-written.
    const hostfs::Kind log_kind = hostfs::KindOf(log);
    // The build log may not exist yet; if it does, it must be a regular file.
    if (log_kind == hostfs::Kind::kFolder) Fail("project.buildLog", Quote(log.string()) + " is a folder");
    if (log_kind != hostfs::Kind::kMissing && log_kind != hostfs::Kind::kFile) {
      Fail("project.buildLog", Quote(log.string()) + " is not a regular file");
    }
    for (const auto& [input, what] : inputs) {
      if (Same(input, log)) {
        Fail("project.buildLog", Quote(log.string()) + " is " + what + "; the build log would be written into it");
      }
    }
  }

  // One file by its name or, when both exist, by what they are.
  static bool Same(const fs::path& a, const fs::path& b) {
    // Each test covers what the other misses. Equal normalized paths catch a file that does not
    // exist yet, and SameFile is used for two different names of one existing file.
    return a.lexically_normal() == b.lexically_normal() || hostfs::SameFile(a, b);
  }

  void PlanFiles() {
    for (const auto& list : out_.project->GetExtractLists()) {
      PlanNode(*list->GetTree().GetRoot(), platform::ToUtf8(list->GetName()));
    }
  }

  // The builder's own order: each list in turn, each tree in pre-order.
  void PlanNode(const CNode& node, const std::string& list) {
    CZipFileIndexObject* entry = EntryOf(&node);
    // Only files are planned; folders and predefined folders carry no data to pack.
    if (entry != nullptr && !entry->IsFolder() && !entry->IsPredefined()) {
      PlannedFile file;
      // The plan shares ownership of the entry with the tree rather than keeping a raw pointer.
      file.entry = std::static_pointer_cast<CZipFileIndexObject>(node.GetDataPtr());
      file.list = list;
      file.display = Display(hostfs::FromCorePath(entry->GetSourcePath()));
      // Every file entry was made by AddFile, which recorded its size, and only folders are copied
      // between lists. Each planned file therefore has a size and appears once, in the list that
      // named it.
      file.size = sizes_[entry];
      out_.totalBytes += file.size;
      out_.files.push_back(std::move(file));
    }
    for (size_t i = 0; i < node.GetChildCount(); ++i) PlanNode(*node.GetChild(i), list);
  }

  const BuildRequest& request_;
  PackProject& out_;
  // This is initialized from request_, which is declared above it and so is already set. The
  // project file's folder is the base for every relative path in the project.
  const fs::path base_ = hostfs::Absolute(request_.projectFile).lexically_normal().parent_path();
  // Set only when the project names an engine; ResolveEngine falls back to other sources when it
  // is empty.
  std::optional<fs::path> project_engine_;
  fs::path engine_;
  // Each file entry's size on disk, keyed by the entry's address.
  std::map<const CZipFileIndexObject*, uint64_t> sizes_;
  // Each folder's entries by folded name: a folder of many thousand files
  // is filled in linear time, not by comparing each name with all before it.
  std::unordered_map<const CNode*, std::unordered_map<std::u16string, CNode*>> children_;
  // How many entries arrays deep the reader is at the moment.
  size_t depth_ = 0;
};

}  // namespace

bool LoadPackProject(const BuildRequest& request, PackProject& out, std::string& error) {
  // The result is cleared before loading and again on failure, so the caller never sees a
  // half-read project.
  out = PackProject();
  try {
    Loader(request, out).Load();
    return true;
  } catch (const ProjectFault& fault) {
    // Faults of the command line's own arguments ("-o", "--engine") are not
    // the project file's.
    if (fault.where.rfind('-', 0) == 0) {
      error = fault.where + ": " + fault.what;
    } else {
      error = request.projectFile.string() + ": " + (fault.where.empty() ? "" : fault.where + ": ") + fault.what;
    }
  } catch (const std::exception& e) {
    // Other exceptions, for instance from the JSON library or the file system, are reported
    // against the project file without a JSON path.
    error = request.projectFile.string() + ": " + e.what();
  }
  out = PackProject();
  return false;
}

}  // namespace glimmora_pack
