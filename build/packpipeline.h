// Compressing the payload on several threads while the package is written
// in project order on the caller's thread. A file is compressed whole, or,
// when it is larger than one piece, as pieces of one stream (see
// deflateencoder.h) that are compressed side by side like files. Where a
// file is cut depends on its size only, and pieces are handed back strictly
// in order, so the package's bytes do not depend on the number of threads.
//
// Memory is bounded by a window: a piece starts only when its buffers fit
// beside those of the pieces in flight (being read or compressed, or
// waiting for their turn to be written). With pieces of at most a few
// megabytes, the builder's memory does not grow with the payload or with
// its largest file.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "build/deflateencoder.h"

// One piece of a source's stream, or why the source has none.
struct PackedSource {
  enum class State {
    kPacked,      // `stream` holds the piece's bytes of the zlib stream
    kFolder,      // the source is a folder: nothing to pack
    kUnreadable,  // cannot be opened or read; `error` says why
    kTooLarge,    // 4 GB or more: its size has no place in the index
  };
  State state = State::kUnreadable;
  uint32_t error = 0;        // the system's error code for kUnreadable
  uint64_t size = 0;         // bytes of the whole source
  uint64_t piece_bytes = 0;  // bytes of the source this piece holds
  std::vector<uint8_t> stream;
  bool last = true;  // the last piece of the source's stream
};

// The window's default size: with the process itself, well below 64 MB,
// and room for several pieces per core.
constexpr uint64_t kPackWindowBytes = 32u * 1024 * 1024;
// Files larger than this are cut into pieces of this size.
constexpr uint64_t kPackPieceBytes = 4u * 1024 * 1024;

class PackPipeline {
 public:
  // Starts `workers` threads (none for 1 or less: Next() then packs each
  // piece itself, on the caller's thread) over `sources`, in their order.
  PackPipeline(std::vector<std::u16string> sources, int level, unsigned workers,
               uint64_t window_bytes = kPackWindowBytes, uint64_t piece_bytes = kPackPieceBytes);
  // Stops the workers after the pieces they hold and joins them.
  ~PackPipeline();
  PackPipeline(const PackPipeline&) = delete;
  PackPipeline& operator=(const PackPipeline&) = delete;

  // The next piece in order, waiting for it: the pieces of the first
  // source up to the one marked last, then those of the next. The previous
  // piece's share of the window is given back here, so the caller writes
  // one piece before it asks for the next. After the last piece of the last
  // source: kUnreadable.
  PackedSource Next();

 private:
  // One piece to make: a range of a source, or a source's failure.
  struct Piece {
    size_t source = 0;
    uint64_t source_size = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
    bool first = true;
    bool last = true;
    PackedSource::State state = PackedSource::State::kPacked;  // or why the source has no stream
    uint32_t error = 0;
  };
  struct Slot {
    bool done = false;
    uint64_t cost = 0;
    uint32_t adler = 0;
    PackedSource packed;
  };

  void Work();
  // Under the lock: the pieces of the next source not yet planned; false
  // when every source is planned.
  bool PlanNextSource();
  // Blocks until piece `index` of `cost` bytes may start; false when stopping.
  bool Admit(size_t index, uint64_t cost);
  // Reads and compresses one piece; never throws.
  Slot Make(const Piece& piece, ZlibStreamEncoder& encoder) const;
  // Closes a stream's last piece with the checksum of all its pieces.
  void Seal(Slot& slot, const Piece& piece);

  std::vector<std::u16string> sources_;
  int level_;
  uint64_t window_;
  uint64_t piece_bytes_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t planned_sources_ = 0;
  std::vector<Piece> pieces_;
  size_t next_claim_ = 0;  // the next piece a worker takes
  size_t next_admit_ = 0;  // the next piece allowed to take its share of the window
  size_t next_out_ = 0;    // the next piece Next() returns
  uint64_t in_flight_ = 0;
  uint64_t returned_cost_ = 0;  // the share of the piece Next() returned last
  uint32_t running_adler_ = 1;  // of the stream being returned
  bool stopping_ = false;
  std::deque<Slot> slots_;  // results by piece, from next_out_ on
  ZlibStreamEncoder inline_encoder_;  // for a pipeline without workers
};

// The number of workers `-j` defaults to: the machine's processors.
unsigned DefaultPackWorkers();
