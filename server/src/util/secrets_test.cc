/*
 * Exercises the random generators by shape and by absence of repeats over many draws, plus a fixed
 * SHA-256 vector and comparison edge cases.
 */
#include <gtest/gtest.h>

#include <set>

#include "util/ids.h"
#include "util/secrets.h"

namespace tankora::util {
namespace {

TEST(secrets_test, tokens_and_ids_are_url_safe_and_distinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    auto token = random_token(32);
    // 32 bytes are 256 bits, which need ceil(256 / 6) = 43 unpadded base64 characters.
    EXPECT_EQ(token.size(), 43U);
    EXPECT_EQ(
        token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
        std::string::npos);
    auto id = new_id();
    EXPECT_EQ(id.size(), 20U);
    EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz234567"), std::string::npos);
    // Tokens and ids share one set, so any repeat among the 400 values fails.
    EXPECT_TRUE(seen.insert(token).second);
    EXPECT_TRUE(seen.insert(id).second);
  }
}

TEST(secrets_test, digits_keep_their_width) {
  for (int i = 0; i < 100; ++i) {
    auto code = random_digits(6);
    ASSERT_EQ(code.size(), 6U);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
  }
}

TEST(secrets_test, sha256_matches_known_vector) {
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(secrets_test, constant_time_compare) {
  EXPECT_TRUE(equal_constant_time("same", "same"));
  EXPECT_FALSE(equal_constant_time("same", "sane"));
  // Strings that share a prefix but differ in length must compare unequal.
  EXPECT_FALSE(equal_constant_time("same", "same!"));
}

}  // namespace
}  // namespace tankora::util
