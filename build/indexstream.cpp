/*
 * Inflates the package's index stream, located by its table row, into a memory buffer and refuses
 * any stream whose stated or actual size passes the row or the kMaxIndexBytes cap. The row is
 * checked against the cap and the file's size before anything is read. The packed bytes are then
 * read in 64 KB chunks, never more than the row's packed size, and fed to a zlib inflater whose
 * output is appended. Every failure goes through Damaged, which empties and frees the buffer, sets
 * a readable message and returns EXTRACT_ERR_SIGNATURE, so a caller never keeps a partial index.
 */
#include "build/indexstream.h"

#include <zlib.h>

#include <algorithm>

#include "build/inflater.h"

namespace {

constexpr size_t kChunk = 65536;

// Frees the buffer's capacity as well as its contents, so a rejected index holds no memory once
// the call returns.
int32_t Damaged(std::vector<uint8_t>& index, std::string& error, std::string what) {
  index.clear();
  index.shrink_to_fit();
  error = std::move(what);
  return EXTRACT_ERR_SIGNATURE;
}

}  // namespace

int32_t ReadIndexStream(platform::File& package, const PackageTableEntry& row, std::vector<uint8_t>& index,
                        std::string& error) {
  index.clear();
  error.clear();
  if (row.unpackedSize > kMaxIndexBytes) {
    return Damaged(index, error,
                   "the table gives the index " + std::to_string(row.unpackedSize) + " bytes, more than the " +
                       std::to_string(kMaxIndexBytes) + " an index may have");
  }
  const int64_t size = package.Size();
  // Written as packedSize > size - offset rather than offset + packedSize > size so that no sum
  // can overflow, and the first test keeps the subtraction positive: with a 1000-byte file, offset
  // 900 and packed size 200 fail because 200 > 100.
  if (size < 0 || row.offset >= static_cast<uint64_t>(size) || row.packedSize > static_cast<uint64_t>(size) - row.offset) {
    return Damaged(index, error, "the index stream lies beyond the end of the file");
  }
  if (package.Seek(row.offset, platform::SeekOrigin::kBegin) != static_cast<int64_t>(row.offset)) {
    return Damaged(index, error, "cannot seek to the index stream");
  }

  Inflater inflater;
  if (!inflater.Ready()) return Damaged(index, error, "zlib cannot start");
  z_stream& z = inflater.Stream();
  std::vector<uint8_t> in(kChunk), out(kChunk);
  uint32_t left = row.packedSize;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (z.avail_in == 0) {
      // Input is used up and no packed bytes remain, so the loop ends and the end-of-stream check
      // below reports a truncated stream.
      if (left == 0) break;
      const int64_t n = package.Read(in.data(), std::min<size_t>(left, in.size()));
      if (n <= 0) return Damaged(index, error, "the index stream cannot be read");
      left -= static_cast<uint32_t>(n);
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(n);
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    rc = inflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR only means zlib could make no progress with the input it has; the next turn
    // reads more.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      return Damaged(index, error, std::string("the index stream is damaged: ") + (z.msg ? z.msg : "zlib error"));
    }
    const size_t produced = out.size() - z.avail_out;
    // Checked before the bytes are kept, so the vector never grows past the bound.
    if (index.size() + produced > row.unpackedSize) {
      return Damaged(index, error,
                     "the index inflates to more than the " + std::to_string(row.unpackedSize) +
                         " bytes its table row gives");
    }
    index.insert(index.end(), out.data(), out.data() + produced);
  }
  if (rc != Z_STREAM_END) return Damaged(index, error, "the index stream does not reach its end");
  return EXTRACT_OK;
}
