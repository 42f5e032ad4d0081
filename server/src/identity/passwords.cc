#include "identity/passwords.h"

#include <sodium.h>

#include <stdexcept>

#include "identity/text.h"
#include "util/secrets.h"

namespace tankora::identity {
namespace {

// Interactive limits (2 passes, 64 MiB): a sign-in costs well under a second of
// one core on the small servers stations run on, and sign-ins are already
// throttled per address and per remote address, so the stronger "moderate"
// limits would mostly buy slow sign-ins.
constexpr auto ops_limit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr auto mem_limit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

const std::string& decoy_hash() {
  static const std::string hash = hash_password(util::random_token(24));
  return hash;
}

}  // namespace

std::optional<password_problem> check_password(std::string_view password) {
  auto length = utf8_length(password);
  if (length < min_password_length) return password_problem::too_short;
  if (length > max_password_length) return password_problem::too_long;
  return std::nullopt;
}

std::string hash_password(std::string_view password) {
  util::ensure_sodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), ops_limit, mem_limit) != 0) {
    throw std::runtime_error("out of memory while hashing a password");
  }
  return out;
}

bool verify_password(std::string_view password, const std::optional<std::string>& hash) {
  util::ensure_sodium();
  const std::string& against = hash ? *hash : decoy_hash();
  bool match = crypto_pwhash_str_verify(against.c_str(), password.data(), password.size()) == 0;
  return match && hash.has_value();
}

}  // namespace tankora::identity
