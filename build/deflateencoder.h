// Zlib streams for the builder. Every stream it writes is a zlib stream
// (RFC 1950) that any zlib inflater reads, whatever the level: the header
// the builder has always written (78 9C; its level bits are only a hint that
// no reader checks), raw deflate data, and the big-endian Adler-32 of the
// input. Old setup programs read new packages unchanged.
//
// A large file's stream is made of pieces that are compressed each on its
// own, so that they can be compressed side by side and none needs the whole
// file in memory: every piece but the last ends its deflate data on a byte
// boundary without ending the stream (its final block is marked not final,
// and an empty stored block aligns it), so the pieces joined are one valid
// stream, and their checksums combine into the stream's.
//
// The host deflates with libdeflate, the win32 build with zlib (see
// deflatebackend.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DeflateBackend;

constexpr int kMinPackLevel = 1;
constexpr int kMaxPackLevel = 12;
// The level the packer uses unless told otherwise. On a product's usual mix
// levels 7 to 9 give the same size within a tenth of a percent, and 7 takes
// less than half the time of 9; the next step comes only at 10 (about 3 %
// smaller, near-optimal parsing) at six times the time of 7, too slow for
// every build on a two-core machine: that is what --best is for (see
// README, "Benchmarks").
constexpr int kDefaultPackLevel = 7;

// The two bytes every builder stream begins with, and the four that close it.
constexpr size_t kZlibHeaderBytes = 2;
constexpr size_t kZlibTrailerBytes = 4;

// One encoder holds one compressor's state and is used by one thread at a
// time; make one per thread.
class ZlibStreamEncoder {
 public:
  // `level` is clamped to kMinPackLevel..kMaxPackLevel.
  explicit ZlibStreamEncoder(int level);
  ~ZlibStreamEncoder();
  ZlibStreamEncoder(const ZlibStreamEncoder&) = delete;
  ZlibStreamEncoder& operator=(const ZlibStreamEncoder&) = delete;

  // The most bytes Encode or EncodePiece produce for `size` input bytes.
  static size_t Bound(size_t size);

  // Replaces `stream` with the whole zlib stream of `data`. False when the
  // compressor could not be made (out of memory); `stream` is empty then.
  bool Encode(const uint8_t* data, size_t size, std::vector<uint8_t>& stream);

  // Replaces `bytes` with one piece of a stream: the header when `first`,
  // then the deflate data of `data`, ending the stream only when `last`.
  // `adler` gets the Adler-32 of `data` alone. False as for Encode.
  bool EncodePiece(const uint8_t* data, size_t size, bool first, bool last, std::vector<uint8_t>& bytes,
                   uint32_t& adler);

  // "libdeflate 1.14" or "zlib 1.2.13": what this build deflates with.
  static const char* Library();

 private:
  bool Ready();

  std::unique_ptr<DeflateBackend> backend_;
  int level_;
};

void PutZlibHeader(uint8_t* out);
void PutZlibTrailer(uint8_t* out, uint32_t adler);
// The Adler-32 of two pieces joined, from theirs and the second's length.
uint32_t CombineAdler32(uint32_t first, uint32_t second, uint64_t second_size);
