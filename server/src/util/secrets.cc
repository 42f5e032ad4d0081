/*
 * Wraps libsodium for random tokens, decimal codes, SHA-256 hex digests and equal-length
 * comparison, each calling ensure_sodium first.
 */
#include "util/secrets.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>
#include <vector>

namespace tankora::util {

void ensure_sodium() {
  static std::once_flag once;
  // If sodium_init fails, the lambda throws, call_once leaves the flag unset, and the next call
  // tries again.
  std::call_once(once, [] {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  });
}

std::string random_token(std::size_t bytes) {
  ensure_sodium();
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  // The encoded length counts a terminating NUL; the resize below trims it, so 32 bytes give 43
  // characters.
  std::string text(sodium_base64_ENCODED_LEN(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING),
                   '\0');
  sodium_bin2base64(text.data(), text.size(), raw.data(), raw.size(),
                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  text.resize(std::char_traits<char>::length(text.c_str()));
  sodium_memzero(raw.data(), raw.size());
  return text;
}

std::string random_digits(int digits) {
  ensure_sodium();
  std::string code;
  code.reserve(static_cast<std::size_t>(digits));
  // randombytes_uniform(10) draws each digit without modulo bias.
  for (int i = 0; i < digits; ++i) code.push_back(static_cast<char>('0' + randombytes_uniform(10)));
  return code;
}

std::string sha256_hex(std::string_view data) {
  ensure_sodium();
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  std::string hex(crypto_hash_sha256_BYTES * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), digest, sizeof digest);
  // Drops the NUL that sodium_bin2hex writes into the 65th byte.
  hex.pop_back();
  return hex;
}

bool equal_constant_time(std::string_view a, std::string_view b) {
  ensure_sodium();
  // Only the content comparison is constant-time; the lengths are compared directly.
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace tankora::util
