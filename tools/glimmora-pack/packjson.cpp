/*
 * Builds the JSON form of the `list` output with nlohmann::json. PackageListJson assembles the
 * trailer rows and merges in the three records from RecordsJson at the top level. It then adds the
 * install folder and each list's tree from the recursive NodeJson. StreamStateJson makes one row
 * of the verify output. Because nlohmann::json keeps object keys sorted, DumpJson writes them in
 * alphabetical order, not in the order they are set here.
 */
#include "packjson.h"

#include "install/extractfilelist.h"
#include "packinspect.h"
#include "platform/text.h"

namespace glimmora_pack {
namespace {

using nlohmann::json;

std::string Utf8(const std::u16string& text) { return platform::ToUtf8(text); }

// One node and everything below it. Kinds: "computer" (the list's root),
// "predefined" (a folder of the machine, with the path it resolves to here
// or null), "folder", "file" (with its target path and stream).
json NodeJson(const CNode& node, const std::u16string& destination) {
  json out;
  const CZipFileIndexObject* entry = EntryOf(node);
  // A node without an index entry still appears, with kind "empty" and no name, so the tree keeps
  // its shape.
  if (entry == nullptr) {
    out["kind"] = "empty";
  } else if (entry->IsPredefined() && node.GetParent() == nullptr) {
    out["kind"] = "computer";
    out["name"] = Utf8(entry->GetName());
  } else if (entry->IsPredefined()) {
    out["kind"] = "predefined";
    out["name"] = Utf8(entry->GetName());
    out["token"] = Utf8(entry->GetFolderToken().GetToken());
    out["id"] = entry->GetFolderToken().GetId();
    const std::u16string resolved = entry->GetDisplayName();
    // An unresolved folder gets "path": null rather than an empty string; a resolved one gets a
    // trailing backslash.
    out["path"] = resolved.empty() ? json() : json(Utf8(resolved + u"\\"));
  } else if (entry->IsFolder()) {
    out["kind"] = "folder";
    out["name"] = Utf8(entry->GetName());
    out["destinationRoot"] = entry->IsDestinationRoot();
    if (entry->IsDestinationRoot()) out["path"] = Utf8(destination);
  } else {
    out["kind"] = "file";
    out["name"] = Utf8(entry->GetName());
    const std::u16string folder = TargetFolder(node, destination);
    // A file with no target folder gets "target": null; otherwise the name is appended directly to
    // the folder.
    out["target"] = folder.empty() ? json() : json(Utf8(folder + entry->GetName()));
    out["offset"] = entry->GetOffset();
    out["packed"] = entry->GetPackedSize();
  }
  // Leaves carry no "children" key at all, rather than an empty array.
  if (node.GetChildCount() != 0) {
    json children = json::array();
    for (size_t i = 0; i < node.GetChildCount(); ++i) children.push_back(NodeJson(*node.GetChild(i), destination));
    out["children"] = std::move(children);
  }
  return out;
}

json RecordsJson(CInstallProject& project) {
  const CInstallProductInfo& product = project.GetProductInfo();
  CInstallAuthorInfo& author = project.GetAuthorInfo();
  CInsallProjectInfo& info = project.GetProjectInfo();
  json languages = json::array();
  for (const auto& language : info.GetLanguages()) {
    languages.push_back({{"name", Utf8(language->GetName())}, {"id", language->GetId()}});
  }
  return {
      {"product",
       {{"name", Utf8(product.GetName())},
        {"version", Utf8(product.GetVersion())},
        {"company", Utf8(product.GetCompany())},
        {"web", Utf8(product.GetWeb())},
        {"email", Utf8(product.GetEmail())},
        {"telephone", Utf8(product.GetTelephone())},
        {"defaultInstallFolder", Utf8(product.GetDefaultInstallFolder())},
        {"installFolderToken", Utf8(product.GetInstallFolderToken().GetToken())},
        {"installFolderId", product.GetInstallFolderToken().GetId()},
        {"engine", Utf8(product.GetEngineFile())},
        {"output", Utf8(product.GetOutputFile())}}},
      {"author",
       {{"name", Utf8(author.GetName())},
        {"web", Utf8(author.GetWeb())},
        {"address", Utf8(author.GetAddress())},
        {"telephone", Utf8(author.GetTelephone())},
        {"email", Utf8(author.GetEmail())}}},
      {"project",
       {{"name", Utf8(info.GetProjectName())},
        {"creator", Utf8(info.GetCreator())},
        {"buildLog", Utf8(info.GetBuildLogFile())},
        {"languages", std::move(languages)}}},
  };
}

}  // namespace

std::string DumpJson(const json& document) {
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

json PackageListJson(const std::string& package, int64_t size, uint32_t magic_distance, const PackageTable& table,
                     CInstallProject& project, const std::u16string& destination) {
  json rows = json::array();
  for (uint32_t i = 0; i < table.count; ++i) {
    const PackageTableEntry& row = table.rows[i];
    rows.push_back({{"name", Utf8(row.name)},
                    {"offset", row.offset},
                    {"unpacked", row.unpackedSize},
                    {"packed", row.packedSize}});
  }
  json document = {{"package", package},
                   {"size", size},
                   {"trailer", {{"magicFromEnd", magic_distance}, {"rows", std::move(rows)}}}};
  // update copies the "product", "author" and "project" members to the top level, next to
  // "package", "size" and "trailer". A key present in both would take the records' value.
  document.update(RecordsJson(project));
  document["installFolder"] = Utf8(destination);
  json lists = json::array();
  for (const auto& list : project.GetExtractLists()) {
    lists.push_back({{"name", Utf8(list->GetName())}, {"tree", NodeJson(*list->GetTree().GetRoot(), destination)}});
  }
  document["lists"] = std::move(lists);
  return document;
}

json StreamStateJson(int64_t offset, int64_t packed, const std::string& problem) {
  // An empty problem marks the stream "sound" with "problem": null; any text marks it "damaged"
  // and keeps the text.
  return {{"offset", offset}, {"packed", packed}, {"state", problem.empty() ? "sound" : "damaged"},
          {"problem", problem.empty() ? json() : json(problem)}};
}

}  // namespace glimmora_pack
