#include "build/deflateencoder.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "build/deflatebackend.h"
#include "build/inflater.h"

namespace {

// An empty stored block, not final, after the 3 header bits: it takes the
// data to the next byte boundary, as zlib's sync flush does.
constexpr uint8_t kStoredEmpty[] = {0x00, 0x00, 0xFF, 0xFF};

// Where the final block of a raw deflate stream begins (in bits from the
// start, least significant bit first) and how many padding bits its last
// byte has. zlib's inflate stops at every block boundary when asked to
// (Z_BLOCK) and tells how many bits of the last byte it took it has not used
// yet, and whether the block just ended was the final one.
bool FindFinalBlock(const uint8_t* data, size_t size, uint64_t& header_bit, unsigned& padding_bits) {
  Inflater inflater(-MAX_WBITS);
  if (!inflater.Ready()) return false;
  z_stream& z = inflater.Stream();
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  uint8_t sink[32768];
  header_bit = 0;  // the first block's header opens the data
  bool ended = false;
  uLong end_bytes = 0;
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = sink;
    z.avail_out = sizeof sink;
    rc = inflate(&z, Z_BLOCK);
    if (rc != Z_OK || (z.data_type & 128) == 0) continue;
    const unsigned unused = static_cast<unsigned>(z.data_type & 7);
    if ((z.data_type & 64) != 0) {  // after the final block: what is left is padding
      padding_bits = unused;
      end_bytes = z.total_in;
      ended = true;
    } else {  // before the next block
      header_bit = static_cast<uint64_t>(z.total_in) * 8 - unused;
    }
  }
  return rc == Z_STREAM_END && ended && end_bytes == size;
}

// Makes the raw deflate data in `body` (of `size` bytes) continue: its final
// block becomes an ordinary one, and an empty stored block brings the data
// to a byte boundary. The bytes added; 0 when the data cannot be read back,
// which a deflate library never gives.
size_t Continue(uint8_t* body, size_t size) {
  uint64_t header_bit = 0;
  unsigned padding_bits = 0;
  if (!FindFinalBlock(body, size, header_bit, padding_bits)) return 0;
  body[header_bit / 8] = static_cast<uint8_t>(body[header_bit / 8] & ~(1u << (header_bit % 8)));
  // The stored block's three header bits are zeros, as padding is: when
  // they fit in the padding of the last byte, only its length follows.
  size_t added = 0;
  if (padding_bits < 3) body[size + added++] = 0x00;
  for (uint8_t b : kStoredEmpty) body[size + added++] = b;
  return added;
}

}  // namespace

void PutZlibHeader(uint8_t* out) {
  // Deflate with a 32 KB window (78), "default" level hint and the check
  // bits that make the pair a multiple of 31 (9C).
  out[0] = 0x78;
  out[1] = 0x9C;
}

void PutZlibTrailer(uint8_t* out, uint32_t adler) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(adler >> (24 - 8 * i));
}

uint32_t CombineAdler32(uint32_t first, uint32_t second, uint64_t second_size) {
  return static_cast<uint32_t>(adler32_combine(first, second, static_cast<z_off_t>(second_size)));
}

ZlibStreamEncoder::ZlibStreamEncoder(int level) : level_(std::clamp(level, kMinPackLevel, kMaxPackLevel)) {}

ZlibStreamEncoder::~ZlibStreamEncoder() = default;

const char* ZlibStreamEncoder::Library() { return DeflateBackend::Library(); }

size_t ZlibStreamEncoder::Bound(size_t size) {
  // Header, data, at most five bytes of alignment, trailer.
  return kZlibHeaderBytes + DeflateBackend::Bound(size) + 5 + kZlibTrailerBytes;
}

bool ZlibStreamEncoder::Ready() {
  if (!backend_) backend_ = DeflateBackend::Create(level_);
  return backend_ != nullptr;
}

bool ZlibStreamEncoder::Encode(const uint8_t* data, size_t size, std::vector<uint8_t>& stream) {
  uint32_t adler = 0;
  if (!EncodePiece(data, size, true, true, stream, adler)) return false;
  const size_t end = stream.size();
  stream.resize(end + kZlibTrailerBytes);  // within the bound: no new allocation
  PutZlibTrailer(stream.data() + end, adler);
  return true;
}

bool ZlibStreamEncoder::EncodePiece(const uint8_t* data, size_t size, bool first, bool last,
                                    std::vector<uint8_t>& bytes, uint32_t& adler) {
  bytes.clear();
  if (!Ready()) return false;
  bytes.resize(Bound(size));
  const size_t head = first ? kZlibHeaderBytes : 0;
  if (first) PutZlibHeader(bytes.data());
  // Room for the alignment and the trailer stays free behind the data.
  size_t body = backend_->Deflate(data, size, bytes.data() + head, bytes.size() - head - 5 - kZlibTrailerBytes);
  if (body == 0) {
    bytes.clear();
    return false;
  }
  if (!last) {
    const size_t added = Continue(bytes.data() + head, body);
    if (added == 0) {
      bytes.clear();
      return false;
    }
    body += added;
  }
  adler = DeflateBackend::Adler32(1, data, size);
  bytes.resize(head + body);
  return true;
}
