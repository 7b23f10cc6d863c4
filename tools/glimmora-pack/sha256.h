// SHA-256 from a well-kept implementation rather than one of our own:
// OpenSSL's libcrypto on Linux (sha256_openssl.cpp), the system's own CNG
// on Windows (sha256_win32.cpp), which every Windows has.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace glimmora_pack {

class Sha256 {
 public:
  using Digest = std::array<uint8_t, 32>;

  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  // False once anything failed, including setting up the hash.
  bool Update(const void* data, size_t size);
  bool Finish(Digest& digest);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace glimmora_pack
