#include "build/packpipeline.h"

#include <new>

#include "platform/diag.h"
#include "platform/file.h"

namespace {

PackedSource Failure(PackedSource::State state, uint32_t error, uint64_t size = 0) {
  PackedSource packed;
  packed.state = state;
  packed.error = error;
  packed.size = size;
  return packed;
}

}  // namespace

unsigned DefaultPackWorkers() {
#ifdef _WIN32
  // The Windows packer chooses its own number of threads; otherwise the
  // win32 build's builder serves the Windows-side tests, which run under
  // Wine on user-mode emulation, where threaded 32-bit programs now and
  // then crash or hang. One thread there: the bytes are the same.
  return 1;
#else
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
#endif
}

PackPipeline::PackPipeline(std::vector<std::u16string> sources, int level, unsigned workers, uint64_t window_bytes,
                           uint64_t piece_bytes)
    : sources_(std::move(sources)),
      level_(level),
      window_(window_bytes),
      piece_bytes_(piece_bytes == 0 ? kPackPieceBytes : piece_bytes),
      inline_encoder_(level) {
  if (workers <= 1) return;
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back(&PackPipeline::Work, this);
}

PackPipeline::~PackPipeline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool PackPipeline::PlanNextSource() {
  if (planned_sources_ == sources_.size()) return false;
  const size_t index = planned_sources_++;
  const std::u16string& source = sources_[index];
  Piece piece;
  piece.source = index;
  platform::File file = platform::File::Open(source, platform::OpenMode::kReadShared);
  const int64_t size = file.IsOpen() ? file.Size() : -1;
  if (size < 0) {
    piece.state = PackedSource::State::kUnreadable;
    piece.error = platform::LastError();
    if (!file.IsOpen() && platform::FolderExists(source)) piece.state = PackedSource::State::kFolder;
    pieces_.push_back(piece);
    return true;
  }
  piece.source_size = static_cast<uint64_t>(size);
  if (piece.source_size > UINT32_MAX) {
    piece.state = PackedSource::State::kTooLarge;
    pieces_.push_back(piece);
    return true;
  }
  // Where the file is cut depends on its size alone.
  for (uint64_t offset = 0;;) {
    piece.offset = offset;
    piece.length = std::min(piece_bytes_, piece.source_size - offset);
    piece.first = offset == 0;
    offset += piece.length;
    piece.last = offset == piece.source_size;
    pieces_.push_back(piece);
    if (piece.last) return true;
  }
}

bool PackPipeline::Admit(size_t index, uint64_t cost) {
  std::unique_lock<std::mutex> lock(mutex_);
  // In piece order, so the piece the writer waits for is never kept out by
  // later ones: whatever holds the window then is written before it.
  changed_.wait(lock, [&] {
    return stopping_ || (next_admit_ == index && (in_flight_ == 0 || in_flight_ + cost <= window_));
  });
  if (stopping_) return false;
  in_flight_ += cost;
  ++next_admit_;
  changed_.notify_all();
  return true;
}

PackPipeline::Slot PackPipeline::Make(const Piece& piece, ZlibStreamEncoder& encoder) const {
  Slot slot;
  if (piece.state != PackedSource::State::kPacked) {
    slot.packed = Failure(piece.state, piece.error, piece.source_size);
    return slot;
  }
  try {
    platform::File file = platform::File::Open(sources_[piece.source], platform::OpenMode::kReadShared);
    if (!file.IsOpen() ||
        (piece.offset != 0 && file.Seek(static_cast<int64_t>(piece.offset), platform::SeekOrigin::kBegin) < 0)) {
      slot.packed = Failure(PackedSource::State::kUnreadable, platform::LastError());
      return slot;
    }
    std::vector<uint8_t> data(static_cast<size_t>(piece.length));
    // A file that shrank since it was sized is packed as it is now.
    const int64_t n = data.empty() ? 0 : file.Read(data.data(), data.size());
    if (n < 0) {
      slot.packed = Failure(PackedSource::State::kUnreadable, platform::LastError());
      return slot;
    }
    PackedSource& packed = slot.packed;
    packed.state = PackedSource::State::kPacked;
    packed.size = piece.source_size;
    packed.piece_bytes = static_cast<uint64_t>(n);
    packed.last = piece.last;
    if (!encoder.EncodePiece(data.data(), static_cast<size_t>(n), piece.first, piece.last, packed.stream, slot.adler)) {
      slot.packed = Failure(PackedSource::State::kUnreadable, platform::kErrorNotEnoughMemory);
      return slot;
    }
    // While it waits for its turn the piece keeps only its own bytes, and
    // room for the checksum that closes a stream.
    const size_t bytes = packed.stream.size();
    packed.stream.resize(bytes + (piece.last ? kZlibTrailerBytes : 0));
    packed.stream.shrink_to_fit();
    packed.stream.resize(bytes);
  } catch (const std::bad_alloc&) {
    slot.packed = Failure(PackedSource::State::kUnreadable, platform::kErrorNotEnoughMemory);
  }
  return slot;
}

void PackPipeline::Seal(Slot& slot, const Piece& piece) {
  PackedSource& packed = slot.packed;
  if (packed.state != PackedSource::State::kPacked) return;
  running_adler_ = piece.first ? slot.adler : CombineAdler32(running_adler_, slot.adler, packed.piece_bytes);
  if (!piece.last) return;
  const size_t end = packed.stream.size();
  packed.stream.resize(end + kZlibTrailerBytes);
  PutZlibTrailer(packed.stream.data() + end, running_adler_);
}

void PackPipeline::Work() {
  ZlibStreamEncoder encoder(level_);
  for (;;) {
    size_t index = 0;
    Piece piece;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      // Sizing the next source under the lock keeps the plan in order; it
      // is one open and one size query.
      while (next_claim_ == pieces_.size()) {
        if (!PlanNextSource()) {
          changed_.notify_all();  // Next() may be waiting to learn that nothing is left
          return;
        }
      }
      index = next_claim_++;
      piece = pieces_[index];
      while (slots_.size() <= index - next_out_) slots_.emplace_back();
    }
    // What the piece holds at most at once: its bytes and its stream's bound.
    const uint64_t cost =
        piece.state == PackedSource::State::kPacked ? piece.length + ZlibStreamEncoder::Bound(piece.length) : 0;
    if (!Admit(index, cost)) return;
    Slot made = Make(piece, encoder);

    std::lock_guard<std::mutex> lock(mutex_);
    made.cost = made.packed.stream.capacity();
    in_flight_ -= cost - made.cost;
    made.done = true;
    slots_[index - next_out_] = std::move(made);
    changed_.notify_all();
  }
}

PackedSource PackPipeline::Next() {
  const PackedSource end = Failure(PackedSource::State::kUnreadable, platform::kErrorInvalidParameter);
  if (threads_.empty()) {
    if (next_out_ == pieces_.size() && !PlanNextSource()) return end;
    const Piece piece = pieces_[next_out_++];
    Slot slot = Make(piece, inline_encoder_);
    Seal(slot, piece);
    return std::move(slot.packed);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  in_flight_ -= returned_cost_;
  returned_cost_ = 0;
  changed_.notify_all();
  changed_.wait(lock, [&] {
    return (!slots_.empty() && slots_.front().done) ||
           (planned_sources_ == sources_.size() && next_out_ >= pieces_.size());
  });
  if (slots_.empty() || !slots_.front().done) return end;
  Slot slot = std::move(slots_.front());
  slots_.pop_front();
  const Piece piece = pieces_[next_out_++];
  returned_cost_ = slot.cost;
  Seal(slot, piece);
  return std::move(slot.packed);
}
