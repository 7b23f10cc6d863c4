// What a deflate library gives the builder's encoder: raw deflate data of a
// whole buffer at a level, its bound, and Adler-32. One implementation per
// build: deflatebackend_libdeflate.cpp (host), deflatebackend_zlib.cpp
// (win32). Internal to the encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class DeflateBackend {
 public:
  // Null when the compressor cannot be made (out of memory).
  static std::unique_ptr<DeflateBackend> Create(int level);
  // The most raw deflate bytes any level produces for `size` input bytes.
  static size_t Bound(size_t size);
  static uint32_t Adler32(uint32_t adler, const uint8_t* data, size_t size);
  static const char* Library();

  virtual ~DeflateBackend() = default;
  // Raw deflate data of the whole buffer, one final block last, into `out`
  // (Bound(size) bytes); the bytes written, 0 on failure.
  virtual size_t Deflate(const uint8_t* data, size_t size, uint8_t* out, size_t capacity) = 0;
};
