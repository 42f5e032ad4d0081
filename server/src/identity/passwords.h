#pragma once
// Password rules and Argon2id hashing (libsodium's crypto_pwhash_str).
#include <optional>
#include <string>
#include <string_view>

namespace tankora::identity {

inline constexpr std::size_t min_password_length = 8;    // characters
inline constexpr std::size_t max_password_length = 128;  // characters

enum class password_problem { too_short, too_long };

// Whether `password` has an acceptable length (counted in characters).
std::optional<password_problem> check_password(std::string_view password);

// The Argon2id hash string (algorithm, limits and salt included). Throws
// std::runtime_error when the memory for hashing cannot be had.
std::string hash_password(std::string_view password);

// Whether `password` matches `hash`. With no hash (unknown account, account
// without a password) a fixed hash is verified anyway so that the answer takes
// as long as for a real account, and false is returned.
bool verify_password(std::string_view password, const std::optional<std::string>& hash);

}  // namespace tankora::identity
