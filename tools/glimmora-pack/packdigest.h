// The SHA-256 of a built package, printed so that authors who sign and
// publish checksums can state it.
#pragma once

#include <filesystem>
#include <string>

namespace glimmora_pack {

// The file's SHA-256 in lowercase hexadecimal, or empty with `error` set.
std::string FileSha256(const std::filesystem::path& file, std::string& error);

}  // namespace glimmora_pack
