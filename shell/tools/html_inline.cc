/*
 * Collects the bodies of inline script and style elements from HTML text with a small hand-written
 * scanner, and formats a SHA-256 hash as a policy source. find_inline_blocks jumps from '<' to '<'
 * and skips comments. It matches script and style start tags case-insensitively, uses
 * scan_attributes to pass the tag and note a src attribute, then uses find_ci to locate the
 * closing tag. The recorded texts are views into the input, so the input must outlive the result.
 * sha256_source hashes the exact bytes of a block.
 */
#include "html_inline.h"

#include <glib.h>

#include <cctype>
#include <memory>

namespace tankora::tools {
namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Only s is lowered, so word must be passed in lower case; "SCRIPT" matches "script".
bool starts_with_ci(std::string_view s, std::size_t at, std::string_view word) {
  if (s.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(s[at + i]) != word[i]) return false;
  }
  return true;
}

std::size_t find_ci(std::string_view s, std::size_t from, std::string_view word) {
  for (std::size_t i = from; i < s.size(); ++i) {
    if (starts_with_ci(s, i, word)) return i;
  }
  return std::string_view::npos;
}

// Reads the attributes of a start tag from just after its name; returns the
// position after '>' and whether an attribute named `wanted` was seen.
std::size_t scan_attributes(std::string_view html, std::size_t i, std::string_view wanted,
                            bool& seen) {
  seen = false;
  while (i < html.size()) {
    while (i < html.size() && (is_space(html[i]) || html[i] == '/')) ++i;
    if (i >= html.size()) break;
    if (html[i] == '>') return i + 1;
    std::string name;
    while (i < html.size() && !is_space(html[i]) && html[i] != '=' && html[i] != '>' &&
           html[i] != '/') {
      name += lower(html[i++]);
    }
    // Names are lowered, so "SRC" counts too, even with no value.
    if (name == wanted) seen = true;
    while (i < html.size() && is_space(html[i])) ++i;
    if (i < html.size() && html[i] == '=') {
      ++i;
      while (i < html.size() && is_space(html[i])) ++i;
      // A quoted value may hold spaces and '>', so it runs to the matching quote.
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        const char quote = html[i++];
        while (i < html.size() && html[i] != quote) ++i;
        if (i < html.size()) ++i;
      } else {
        while (i < html.size() && !is_space(html[i]) && html[i] != '>') ++i;
      }
    }
  }
  // An unterminated tag yields the end of input; the caller then finds no closing tag and stops.
  return html.size();
}

}  // namespace

inline_blocks find_inline_blocks(std::string_view html) {
  inline_blocks found;
  std::size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    if (html.compare(i, 4, "<!--") == 0) {
      const auto end = html.find("-->", i + 4);
      // An unterminated comment hides the rest of the page, so scanning ends.
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    const bool script = starts_with_ci(html, i + 1, "script");
    const bool style = !script && starts_with_ci(html, i + 1, "style");
    // The index just past the name, e.g. "<style>" at i = 0 gives 0 + 1 + 5 = 6, the '>'.
    const std::size_t name_end = i + 1 + (script ? 6 : 5);
    // The character after the name must end it, which rejects "<scripts" or "<styled".
    if ((!script && !style) || name_end >= html.size() ||
        !(is_space(html[name_end]) || html[name_end] == '>' || html[name_end] == '/')) {
      ++i;
      continue;
    }
    bool has_src = false;
    const std::size_t body = scan_attributes(html, name_end, "src", has_src);
    const std::string_view closing = script ? "</script" : "</style";
    // Content is not parsed: the first case-insensitive closing tag ends the block, even inside a
    // string literal.
    const std::size_t end = find_ci(html, body, closing);
    if (end == std::string_view::npos) break;
    const std::string_view text = html.substr(body, end - body);
    // "<script src=a.js></script><style>p{}</style>" yields no script and one style "p{}".
    if (script && !has_src) found.scripts.push_back(text);
    if (style) found.styles.push_back(text);
    // Resumes after the closing tag's name; its trailing '>' holds no '<' to match.
    i = end + closing.size();
  }
  return found;
}

std::string sha256_source(std::string_view text) {
  guint8 digest[32];
  gsize length = sizeof digest;
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(text.data()),
                    static_cast<gssize>(text.size()));
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  // The 32 digest bytes encode to 44 Base64 characters; unique_ptr frees the GLib string even if
  // concatenation throws.
  std::unique_ptr<gchar, decltype(&g_free)> encoded(g_base64_encode(digest, length), g_free);
  return std::string("'sha256-") + encoded.get() + "'";
}

}  // namespace tankora::tools
