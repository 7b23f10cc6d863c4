/*
 * Computes SHA-256 with Windows CNG: State opens the SHA-256 provider and a hash object over it,
 * Update feeds data in ULONG-sized pieces, and Finish writes the 32-byte digest. A single ok flag
 * records the first failure, after which no CNG call is made.
 */
#include <windows.h>
#include <bcrypt.h>

#include "sha256.h"

namespace glimmora_pack {
namespace {

struct AlgorithmCloser {
  void operator()(void* algorithm) const { ::BCryptCloseAlgorithmProvider(algorithm, 0); }
};
struct HashDestroyer {
  void operator()(void* hash) const { ::BCryptDestroyHash(hash); }
};

// A zero or positive NTSTATUS means success.
bool Succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

// The hash object's memory is CNG's own (a null buffer), as Windows 7 and
// later allow.
struct Sha256::State {
  // Declared before hash, so the hash object is destroyed before its provider is closed.
  std::unique_ptr<void, AlgorithmCloser> algorithm;
  std::unique_ptr<void, HashDestroyer> hash;
  bool ok = false;

  State() {
    BCRYPT_ALG_HANDLE opened = nullptr;
    if (!Succeeded(::BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) return;
    algorithm.reset(opened);
    BCRYPT_HASH_HANDLE made = nullptr;
    if (!Succeeded(::BCryptCreateHash(opened, &made, nullptr, 0, nullptr, 0, 0))) return;
    hash.reset(made);
    ok = true;
  }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}
Sha256::~Sha256() = default;

bool Sha256::Update(const void* data, size_t size) {
  // CNG takes at most 4 GB a call.
  const auto* bytes = static_cast<const UCHAR*>(data);
  while (state_->ok && size > 0) {
    // Example: 0x50000000 bytes go as 0x40000000 and then 0x10000000, each of which fits in a
    // ULONG.
    const ULONG piece = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
    state_->ok = Succeeded(::BCryptHashData(state_->hash.get(), const_cast<UCHAR*>(bytes), piece, 0));
    bytes += piece;
    size -= piece;
  }
  return state_->ok;
}

bool Sha256::Finish(Digest& digest) {
  state_->ok = state_->ok && Succeeded(::BCryptFinishHash(state_->hash.get(), digest.data(),
                                                          static_cast<ULONG>(digest.size()), 0));
  return state_->ok;
}

}  // namespace glimmora_pack
