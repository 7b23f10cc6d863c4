// The host's deflate: libdeflate, whose levels 1..12 beat zlib's at the same
// speed.
#include <libdeflate.h>

#include <algorithm>

#include "build/deflatebackend.h"
#include "build/deflateencoder.h"

namespace {

class LibdeflateBackend : public DeflateBackend {
 public:
  explicit LibdeflateBackend(libdeflate_compressor* state) : state_(state) {}
  ~LibdeflateBackend() override { libdeflate_free_compressor(state_); }
  LibdeflateBackend(const LibdeflateBackend&) = delete;
  LibdeflateBackend& operator=(const LibdeflateBackend&) = delete;

  size_t Deflate(const uint8_t* data, size_t size, uint8_t* out, size_t capacity) override {
    if (size == 0) {
      // libdeflate keeps a tiny input in a stored block; the empty input is
      // one final fixed-code block holding only its end code, as zlib
      // writes it: every 0-byte file packs to the same 8-byte stream.
      if (capacity < 2) return 0;
      out[0] = 0x03;
      out[1] = 0x00;
      return 2;
    }
    return libdeflate_deflate_compress(state_, data, size, out, capacity);
  }

 private:
  libdeflate_compressor* state_;
};

}  // namespace

std::unique_ptr<DeflateBackend> DeflateBackend::Create(int level) {
  libdeflate_compressor* state = libdeflate_alloc_compressor(std::clamp(level, kMinPackLevel, kMaxPackLevel));
  if (state == nullptr) return nullptr;
  return std::make_unique<LibdeflateBackend>(state);
}

// The bound does not depend on the level: no compressor is needed for it.
size_t DeflateBackend::Bound(size_t size) { return std::max<size_t>(libdeflate_deflate_compress_bound(nullptr, size), 2); }

uint32_t DeflateBackend::Adler32(uint32_t adler, const uint8_t* data, size_t size) {
  return libdeflate_adler32(adler, data, size);
}

const char* DeflateBackend::Library() { return "libdeflate " LIBDEFLATE_VERSION_STRING; }
