#pragma once
// Reading request targets: the path and query of an origin-form target, percent
// decoding, and the page-set key a URL path names. Pure functions, no I/O.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tankora::http {

struct target_parts {
  std::string_view path;   // "/trpc/a,b"
  std::string_view query;  // "batch=1&input=..." (no "?"), empty when absent
};

// Splits at the first "?"; a fragment ("#...") is dropped.
target_parts split_target(std::string_view target);

// Percent-decodes `text`. With `plus_is_space` a "+" stands for a blank, as in
// query strings. nullopt for a malformed escape ("%4", "%zz").
std::optional<std::string> percent_decode(std::string_view text, bool plus_is_space);

struct query_param {
  std::string key;    // decoded
  std::string value;  // decoded; the raw text when `well_formed` is false
  bool well_formed = true;
};

// The parameters of a query string in order; "a" alone gives an empty value.
std::vector<query_param> parse_query(std::string_view query);

// The first parameter named `key`, if any.
const query_param* find_param(const std::vector<query_param>& params, std::string_view key);

// The page-set key a URL path names: decoded, "." and ".." resolved, empty
// segments dropped, no leading slash ("/a/./b/../c/" gives "a/c", "/" gives "").
// nullopt when the path is malformed, holds a NUL byte or climbs above the root.
std::optional<std::string> page_key(std::string_view url_path);

}  // namespace tankora::http
