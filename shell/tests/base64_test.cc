#include "base64.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <string>

namespace tankora {
namespace {

TEST(Base64, DecodesCanonicalText) {
  struct test_case {
    std::string text;
    std::string bytes;
  };
  const test_case cases[] = {
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"},
      {"Zm9vYmE=", "fooba"},
      {"Zm9vYmFy", "foobar"},
      // '+' and '/' are the two last symbols of the standard alphabet.
      {"+/+/", "\xfb\xff\xbf"},
      {"AAEC/w==", std::string("\x00\x01\x02\xff", 4)},
      {"JVBERi0xLjQK", "%PDF-1.4\n"},
  };
  for (const auto& c : cases) {
    const auto decoded = decode_base64(c.text);
    ASSERT_TRUE(decoded.ok()) << "text: " << c.text << " error: " << decoded.error();
    EXPECT_EQ(decoded.value(), c.bytes) << "text: " << c.text;
  }
}

TEST(Base64, RefusesAnythingElseAndSaysWhy) {
  struct test_case {
    std::string text;
    std::string fault;  // start of the description
  };
  const test_case cases[] = {
      // Padding left off: the length gives it away.
      {"Zg", "invalid length 2"},
      {"Zm8", "invalid length 3"},
      {"Zm9vYg", "invalid length 6"},
      // Padding that is not needed, or too much, or in the middle.
      {"Zm9v====", "invalid padding"},
      {"Zg==Zg==", "invalid padding at offset 2"},
      {"Z===", "invalid padding at offset 1"},
      {"====", "invalid padding at offset 0"},
      // URL-safe alphabet, whitespace, other bytes.
      {"-_-_", "invalid symbol '-' at offset 0"},
      {"Zm9v\nYmFy", "invalid length 9"},
      {"Zm9 Yg==", "invalid symbol byte 0x20 at offset 3"},
      {"Zm9\x80", "invalid symbol byte 0x80 at offset 3"},
      // Same bytes, non-canonical spelling: unused bits not zero.
      {"Zh==", "invalid last symbol 'h' at offset 1"},
      {"Zm9=", "invalid last symbol '9' at offset 2"},
  };
  for (const auto& c : cases) {
    const auto decoded = decode_base64(c.text);
    ASSERT_FALSE(decoded.ok()) << "text: " << c.text;
    EXPECT_EQ(decoded.error().rfind(c.fault, 0), 0u)
        << "text: " << c.text << " error: " << decoded.error();
  }
}

TEST(Base64, RoundTripsEveryByteValue) {
  // Encoded with GLib's encoder, which writes canonical Base64.
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  for (std::size_t len = 0; len <= bytes.size(); len += 37) {
    const std::string part = bytes.substr(0, len);
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(part.data()), part.size());
    const auto decoded = decode_base64(encoded);
    ASSERT_TRUE(decoded.ok()) << "length " << len << ": " << decoded.error();
    EXPECT_EQ(decoded.value(), part) << "length " << len;
    g_free(encoded);
  }
}

}  // namespace
}  // namespace tankora
