/*
 * Pure string parsing for request targets. split_target cuts the fragment and the query off a
 * path. percent_decode is shared by parse_query, which splits on "&" and "=" and keeps raw text
 * where decoding fails, and by page_key, which decodes a whole path before resolving its segments.
 * Nothing allocates beyond the returned strings, and nothing touches I/O.
 */
#include "http/url.h"

namespace tankora::http {
namespace {

// Returns -1 for any non-hex character, which percent_decode treats as a malformed escape.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

target_parts split_target(std::string_view target) {
  // The fragment is dropped first, so a "?" inside it never starts a query: "/a#x?y" gives path
  // "/a" and an empty query.
  if (auto hash = target.find('#'); hash != std::string_view::npos) target = target.substr(0, hash);
  auto mark = target.find('?');
  if (mark == std::string_view::npos) return {target, {}};
  return {target.substr(0, mark), target.substr(mark + 1)};
}

std::optional<std::string> percent_decode(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // An escape needs two more characters: for "%4" (size 2) at i=0, 0+2>=2, so it is refused,
      // while "%41" (size 3) passes.
      if (i + 2 >= text.size()) return std::nullopt;
      int high = hex_value(text[i + 1]);
      int low = hex_value(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // Example: "%3A" gives 3*16+10 = 58, a colon; "%00" is allowed here and yields a NUL byte.
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (c == '+' && plus_is_space) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<query_param> parse_query(std::string_view query) {
  std::vector<query_param> params;
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    // The query is advanced before the pair is examined, so skipping an empty pair from "&&" still
    // makes progress.
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    std::string_view raw_key = pair.substr(0, eq);
    std::string_view raw_value =
        eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
    query_param param;
    auto key = percent_decode(raw_key, true);
    auto value = percent_decode(raw_value, true);
    // When decoding fails, the raw text is kept; well_formed turns false if either the key or the
    // value fails.
    param.key = key ? *key : std::string(raw_key);
    param.value = value ? *value : std::string(raw_value);
    param.well_formed = key && value;
    params.push_back(std::move(param));
  }
  return params;
}

const query_param* find_param(const std::vector<query_param>& params, std::string_view key) {
  for (const auto& p : params)
    if (p.key == key) return &p;
  return nullptr;
}

std::optional<std::string> page_key(std::string_view url_path) {
  // Decoding first means an encoded "%2e%2e" or "%2f" is judged like its plain
  // form: the key can never name anything outside the page folder.
  auto decoded = percent_decode(url_path, false);
  // A decoded NUL is refused outright, since it would cut the key short wherever it is later used
  // as a C string.
  if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
  std::vector<std::string_view> segments;
  std::string_view rest = *decoded;
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    // Empty segments from "//" or a trailing slash, and "." segments, add nothing.
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // ".." with nothing to pop fails instead of clamping at the root, so "/a/../../x" is
      // refused.
      if (segments.empty()) return std::nullopt;
      segments.pop_back();
      continue;
    }
    segments.push_back(segment);
  }
  // Segments are joined with single slashes, so the key never starts or ends with "/".
  std::string key;
  for (auto segment : segments) {
    if (!key.empty()) key += '/';
    key += segment;
  }
  return key;
}

}  // namespace tankora::http
