// The machine-readable side of `list --json` and `verify --json`: one JSON
// document each, in the shape docs/pack-json.md describes. Text from a
// package goes in as it is (JSON escapes control characters itself); bytes
// that are not UTF-8 become U+FFFD.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "build/packageformat.h"
#include "install/installproject.h"

namespace glimmora_pack {

// The document's text, indented, ending in a line break.
std::string DumpJson(const nlohmann::json& document);

// What `list` shows: the package, its trailer rows, the records and every
// list as a tree, with target paths for `destination` (ending in a
// backslash).
nlohmann::json PackageListJson(const std::string& package, int64_t size, uint32_t magic_distance,
                               const PackageTable& table, CInstallProject& project,
                               const std::u16string& destination);

// One table row or stream of `verify`, with its state: "sound" or what is
// wrong with it.
nlohmann::json StreamStateJson(int64_t offset, int64_t packed, const std::string& problem);

}  // namespace glimmora_pack
