/*
 * Recognises the packed form by its four-byte tag and inflates it with zlib in one call, refusing
 * a stream whose recorded size, length or end does not match; a resource without the tag passes
 * through as it is.
 */
#include "setup/packedresource.h"

#include <zlib.h>

#include <cstring>
#include <limits>

#include "build/inflater.h"

namespace {

constexpr unsigned char kMagic[4] = {'G', 'L', 'Z', '1'};
constexpr size_t kHeaderBytes = sizeof kMagic + 4;

}  // namespace

bool IsPackedResource(const void* bytes, size_t size) {
  return bytes != nullptr && size >= sizeof kMagic && std::memcmp(bytes, kMagic, sizeof kMagic) == 0;
}

std::optional<std::vector<uint8_t>> UnpackResource(const void* bytes, size_t size) {
  const auto* from = static_cast<const uint8_t*>(bytes);
  if (!IsPackedResource(bytes, size)) {
    // A null pointer gives an empty file whatever size is passed.
    if (from == nullptr) return std::vector<uint8_t>{};
    return std::vector<uint8_t>(from, from + size);
  }
  if (size < kHeaderBytes) return std::nullopt;
  const uint32_t unpacked = uint32_t{from[4]} | uint32_t{from[5]} << 8 | uint32_t{from[6]} << 16 |
                            uint32_t{from[7]} << 24;
  if (unpacked > kMaxUnpackedResourceBytes) return std::nullopt;
  // The whole stream goes to zlib at once, so its length must fit zlib's input counter.
  if (size - kHeaderBytes > std::numeric_limits<uInt>::max()) return std::nullopt;

  Inflater inflater;
  if (!inflater.Ready()) return std::nullopt;
  // One byte more than recorded, so a stream that gives more stops short of
  // its end and is told apart from one that fits.
  std::vector<uint8_t> file(size_t{unpacked} + 1);
  z_stream& stream = inflater.Stream();
  stream.next_in = const_cast<Bytef*>(from + kHeaderBytes);  // zlib does not write through it
  stream.avail_in = static_cast<uInt>(size - kHeaderBytes);
  stream.next_out = file.data();
  stream.avail_out = static_cast<uInt>(file.size());
  if (inflate(&stream, Z_FINISH) != Z_STREAM_END) return std::nullopt;
  // With 100 recorded, a stream of 101 bytes fills the spare byte and fails here, a longer one
  // runs out of room before its end, and leftover input means the resource holds more than the
  // stream.
  if (stream.avail_in != 0 || stream.total_out != unpacked) return std::nullopt;
  file.resize(unpacked);
  return file;
}
