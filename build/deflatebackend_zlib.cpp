// The win32 build's deflate: zlib (Debian's MinGW has no libdeflate). zlib
// has no levels above 9, so 10..12 are its 9.
#include <zlib.h>

#include <algorithm>

#include "build/deflatebackend.h"
#include "build/deflateencoder.h"

namespace {

class ZlibBackend : public DeflateBackend {
 public:
  ZlibBackend() = default;
  ~ZlibBackend() override {
    if (ok_) deflateEnd(&stream_);
  }
  ZlibBackend(const ZlibBackend&) = delete;
  ZlibBackend& operator=(const ZlibBackend&) = delete;

  bool Init(int level) {
    // A negative window size asks for raw deflate: the frame is the encoder's.
    ok_ = deflateInit2(&stream_, std::clamp(level, kMinPackLevel, 9), Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    return ok_;
  }

  size_t Deflate(const uint8_t* data, size_t size, uint8_t* out, size_t capacity) override {
    deflateReset(&stream_);
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = static_cast<uInt>(size);
    stream_.next_out = out;
    stream_.avail_out = static_cast<uInt>(capacity);
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return 0;
    return stream_.total_out;
  }

 private:
  z_stream stream_{};
  bool ok_ = false;
};

}  // namespace

std::unique_ptr<DeflateBackend> DeflateBackend::Create(int level) {
  auto backend = std::make_unique<ZlibBackend>();
  if (!backend->Init(level)) return nullptr;
  return backend;
}

// zlib's bound for a zlib stream at its default settings covers a raw one.
size_t DeflateBackend::Bound(size_t size) { return compressBound(static_cast<uLong>(size)); }

uint32_t DeflateBackend::Adler32(uint32_t adler, const uint8_t* data, size_t size) {
  return static_cast<uint32_t>(adler32(adler, data, static_cast<uInt>(size)));
}

const char* DeflateBackend::Library() { return "zlib " ZLIB_VERSION; }
