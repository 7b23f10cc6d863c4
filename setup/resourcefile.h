// The file a resource of a module holds, inflated when the module carries it
// packed (setup/packedresource.h). Every reader of the files the setup
// program carries (skin pictures, libraries, skin descriptions, licence
// texts) goes through this, never through the resource's bytes themselves.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

// Nothing when `module` has no such resource or its packed form is damaged.
std::optional<std::vector<uint8_t>> ResourceFileBytes(HMODULE module, UINT id, const wchar_t* type);
