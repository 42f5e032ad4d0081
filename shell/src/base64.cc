/*
 * Decodes strict standard Base64 in one pass. A 256-entry table maps each byte to its 6-bit value
 * or to -1; symbols are shifted into a bit buffer, and each full byte is emitted. Length, padding
 * placement, alphabet and the unused trailing bits are all checked, and each failure names an
 * offset.
 */
#include "base64.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace tankora {
namespace {

constexpr std::array<std::int16_t, 256> make_table() {
  std::array<std::int16_t, 256> table{};
  table.fill(-1);
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int16_t>(i);
  }
  return table;
}

constexpr auto decode_table = make_table();

std::string describe_symbol(unsigned char c) {
  if (c >= 0x21 && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
  char hex[16];
  std::snprintf(hex, sizeof hex, "byte 0x%02x", c);
  return hex;
}

}  // namespace

result<std::string> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) {
    return failure{"invalid length " + std::to_string(text.size()) + " (not a multiple of 4)"};
  }
  std::size_t padding = 0;
  // Padding is counted only from the end. Any '=' before data_end is caught in the loop as invalid
  // padding, so "A===" fails at offset 1.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

  std::string out;
  out.reserve(text.size() / 4 * 3);
  const std::size_t data_end = text.size() - padding;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (std::size_t i = 0; i < data_end; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int v = decode_table[c];
    if (v < 0) {
      if (c == '=') return failure{"invalid padding at offset " + std::to_string(i)};
      return failure{"invalid symbol " + describe_symbol(c) + " at offset " + std::to_string(i)};
    }
    // Only the low 24 bits are kept; at most 13 unread bits sit in the buffer, so nothing still
    // needed is lost.
    buffer = ((buffer << 6) | static_cast<std::uint32_t>(v)) & 0xffffff;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xff));
    }
  }
  // A final group of two or three symbols leaves 4 or 2 bits unused; a
  // canonical encoder writes them as zero, so anything else is another
  // spelling of the same bytes and is refused.
  if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) {
    // For example, "TQ==" holds 1232 after two symbols, emits 77 and leaves 4 zero bits, so it is
    // accepted; "TR==" leaves 1 in those bits and is refused.
    return failure{"invalid last symbol " +
                   describe_symbol(static_cast<unsigned char>(text[data_end - 1])) + " at offset " +
                   std::to_string(data_end - 1) + " (non-zero trailing bits)"};
  }
  return out;
}

}  // namespace tankora
