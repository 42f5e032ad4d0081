#pragma once
// Strict standard Base64 ("A"-"Z", "a"-"z", "0"-"9", "+", "/") with canonical
// "=" padding: the length is a multiple of four, padding appears only at the
// end and only as much as needed, and the unused low bits of the last symbol
// are zero. No whitespace and no URL-safe alphabet are accepted.
#include <string>
#include <string_view>

#include "result.h"

namespace tankora {

// Decodes text into bytes; the failure text describes the fault in words
// (the save command puts it after "base64 decode failed: ").
result<std::string> decode_base64(std::string_view text);

}  // namespace tankora
