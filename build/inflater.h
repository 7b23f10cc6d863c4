// The one owner of a zlib inflate state: started on construction (a zlib
// stream, or raw deflate data when `window_bits` is negative) and ended on
// destruction, whatever way the reader leaves.
#pragma once

#include <zlib.h>

class Inflater {
 public:
  explicit Inflater(int window_bits = MAX_WBITS) { ready_ = inflateInit2(&stream_, window_bits) == Z_OK; }
  ~Inflater() {
    if (ready_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // False when zlib could not start (out of memory); the stream is then unusable.
  bool Ready() const { return ready_; }
  z_stream& Stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ready_ = false;
};
