/*
 * Checks that text is a plausible e-mail address and returns it trimmed with ASCII letters
 * lowered. It filters bytes first, then splits on the single '@', applies the local-part rules,
 * and finally walks the domain's dot-separated labels.
 */
#include "identity/email_address.h"

#include "identity/text.h"

namespace tankora::identity {

std::optional<std::string> normalize_email(std::string_view text) {
  auto address = trim(text);
  if (address.empty() || address.size() > 254) return std::nullopt;
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == '"' || c == ',' || c == ';' ||
        c == '\\' || c == '(' || c == ')' || c == '[' || c == ']') {
      return std::nullopt;
    }
  }
  auto at = address.find('@');
  // An '@' at position 0 is refused here, so the local part below is never empty and local.front()
  // is safe.
  if (at == std::string_view::npos || at == 0 ||
      address.find('@', at + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  auto local = address.substr(0, at);
  auto domain = address.substr(at + 1);
  if (local.size() > 64 || local.front() == '.' || local.back() == '.' ||
      local.find("..") != std::string_view::npos) {
    return std::nullopt;
  }
  if (domain.find('.') == std::string_view::npos) return std::nullopt;
  std::size_t start = 0;
  while (start <= domain.size()) {
    auto dot = domain.find('.', start);
    auto label =
        domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
      return std::nullopt;
    }
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return ascii_lower(address);
}

}  // namespace tankora::identity
