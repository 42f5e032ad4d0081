#pragma once
// Random secrets and their one-way fingerprints (libsodium). Secrets handed to
// clients are stored only as fingerprints, never in the clear.
#include <cstddef>
#include <string>
#include <string_view>

namespace tankora::util {

// Calls sodium_init() once; every other function here does so itself.
void ensure_sodium();

// `bytes` random bytes as unpadded base64url text.
std::string random_token(std::size_t bytes = 32);

// A random decimal code of `digits` digits (leading zeros kept).
std::string random_digits(int digits);

// Hex SHA-256 of `data`, for looking up tokens by fingerprint.
std::string sha256_hex(std::string_view data);

// Constant-time comparison of two equal-length strings; false when lengths differ.
bool equal_constant_time(std::string_view a, std::string_view b);

}  // namespace tankora::util
