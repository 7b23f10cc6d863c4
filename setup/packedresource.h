// The files the setup program carries as resources (skin pictures, language
// and splash libraries, skin descriptions, licence texts) are stored
// deflated in its image; they are inflated here, when they are written out
// or read. The packed form, as tools/resgen/packedresource.py writes it:
//
//   "GLZ1", the file's size (32-bit little-endian), one zlib stream of the file
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The largest file a resource may unpack to; a larger recorded size is damage.
constexpr uint32_t kMaxUnpackedResourceBytes = 64u << 20;

// True when `bytes` start like a packed resource.
bool IsPackedResource(const void* bytes, size_t size);

// The file a resource holds: the packed form inflated, or, for a resource
// that is not packed, its bytes as they are. Nothing when the packed form is
// damaged: its stream does not inflate, does not end exactly where the
// resource ends, or gives other than the recorded size.
std::optional<std::vector<uint8_t>> UnpackResource(const void* bytes, size_t size);
