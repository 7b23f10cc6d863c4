/*
 * Computes SHA-256 through an OpenSSL EVP context that State creates and initializes; once any
 * step fails, every later call is skipped and returns false.
 */
#include <openssl/evp.h>

#include "sha256.h"

namespace glimmora_pack {

struct Sha256::State {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
  bool ok = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}
Sha256::~Sha256() = default;

bool Sha256::Update(const void* data, size_t size) {
  state_->ok = state_->ok && EVP_DigestUpdate(state_->context.get(), data, size) == 1;
  return state_->ok;
}

bool Sha256::Finish(Digest& digest) {
  unsigned int length = 0;
  // The short-circuit skips finalizing after an earlier failure, and a reported length other than
  // 32 also counts as failure.
  state_->ok = state_->ok && EVP_DigestFinal_ex(state_->context.get(), digest.data(), &length) == 1 &&
               length == digest.size();
  return state_->ok;
}

}  // namespace glimmora_pack
