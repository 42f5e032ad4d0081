/*
 * Reads and checks the fields of one JSON object passed to a procedure. Each reader returns the
 * value, or a neutral default (nullopt, empty, 0, false) on failure. Only the first problem is
 * kept, as a bad_request naming the dotted field path, so a caller reads every field and then
 * checks for a problem once. Nested objects and list items get child readers whose prefix extends
 * the path. The object pointer refers into the caller's JSON document, which must outlive every
 * reader built on it.
 */
#include "rpc/input.h"

#include <boost/json.hpp>
#include <cmath>

namespace tankora::rpc {
namespace json = boost::json;

namespace {

// Returns an empty view when the string is only blanks.
std::string_view trimmed(std::string_view s) {
  const auto* blanks = " \t\r\n\f\v";
  auto first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  auto last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx). For example, "é" is two
// bytes and counts as 1.
std::size_t code_points(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0U) != 0x80U) ++n;
  return n;
}

// An unsigned value above the int64 maximum is refused. A double counts only when finite and
// whole, so 3.0 → 3 while 3.5 and 1e19 → nullopt.
std::optional<std::int64_t> as_integer(const json::value& v) {
  if (v.is_int64()) return v.get_int64();
  if (v.is_uint64()) {
    if (v.get_uint64() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
    return static_cast<std::int64_t>(v.get_uint64());
  }
  if (v.is_double()) {
    double d = v.get_double();
    // 9.2e18 is the largest double that still fits an int64.
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.2e18)
      return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

}  // namespace

// A missing or JSON-null input is not an error: the reader just has no object, and every field
// then reads as absent.
input::input(const json::value* raw, std::string prefix) : prefix_(std::move(prefix)) {
  if (raw == nullptr || raw->is_null()) return;
  if (raw->is_object()) {
    object_ = &raw->get_object();
    return;
  }
  problem_ = rpc::error::bad_request((prefix_.empty() ? std::string("input") : prefix_) +
                                     ": must be an object");
}

// For example, prefix "lines[2]" and field "qty" give "lines[2].qty".
std::string input::path_of(std::string_view field) const {
  if (prefix_.empty()) return std::string(field);
  return prefix_ + "." + std::string(field);
}

// Keeps the first problem, so later failures cannot replace the message of the earliest field that
// failed.
void input::fail(std::string_view field, std::string_view what) {
  if (problem_) return;
  problem_ = rpc::error::bad_request(path_of(field) + ": " + std::string(what));
}

void input::absorb(const input& nested) {
  if (!problem_ && nested.problem_) problem_ = nested.problem_;
}

// A field holding JSON null is treated exactly like a missing field.
const json::value* input::find(std::string_view field) {
  if (object_ == nullptr) return nullptr;
  const auto* v = object_->if_contains(field);
  if (v == nullptr || v->is_null()) return nullptr;
  return v;
}

bool input::has(std::string_view field) const {
  if (object_ == nullptr) return false;
  const auto* v = object_->if_contains(field);
  return v != nullptr && !v->is_null();
}

// A text that is empty after trimming reads as absent without an error. Lengths are counted in
// code points, not bytes.
std::optional<std::string> input::optional_text(std::string_view field, text_rule rule) {
  const auto* v = find(field);
  if (v == nullptr) return std::nullopt;
  if (!v->is_string()) {
    fail(field, "must be a text");
    return std::nullopt;
  }
  std::string_view s = v->get_string();
  if (rule.trim) s = trimmed(s);
  if (s.empty()) return std::nullopt;
  auto length = code_points(s);
  if (length < rule.min) {
    fail(field, "must be at least " + std::to_string(rule.min) + " characters");
    return std::nullopt;
  }
  if (length > rule.max) {
    fail(field, "must be at most " + std::to_string(rule.max) + " characters");
    return std::nullopt;
  }
  return std::string(s);
}

// has is checked before reading, to tell "must not be empty" (present but blank) apart from "is
// required" (absent or null). The ok() guard stops a required-field message from following a type
// or length error.
std::string input::text(std::string_view field, text_rule rule) {
  bool present = has(field);
  auto value = optional_text(field, rule);
  if (!value && ok()) fail(field, present ? "must not be empty" : "is required");
  return value.value_or(std::string{});
}

std::optional<std::int64_t> input::optional_integer(std::string_view field, integer_rule rule) {
  const auto* v = find(field);
  if (v == nullptr) return std::nullopt;
  auto n = as_integer(*v);
  if (!n) {
    fail(field, "must be a whole number");
    return std::nullopt;
  }
  if (*n < rule.min) {
    fail(field, "must be at least " + std::to_string(rule.min));
    return std::nullopt;
  }
  if (*n > rule.max) {
    fail(field, "must be at most " + std::to_string(rule.max));
    return std::nullopt;
  }
  return n;
}

// Returns 0 on every failure, so the value means nothing until the caller has confirmed there is
// no problem.
std::int64_t input::integer(std::string_view field, integer_rule rule) {
  if (!has(field)) {
    fail(field, "is required");
    return 0;
  }
  return optional_integer(field, rule).value_or(0);
}

std::optional<double> input::optional_number(std::string_view field, number_rule rule) {
  const auto* v = find(field);
  if (v == nullptr) return std::nullopt;
  if (!v->is_number()) {
    fail(field, "must be a number");
    return std::nullopt;
  }
  // Integers of either sign convert here too, so 5 and 5.0 are both accepted.
  double d = v->to_number<double>();
  if (!std::isfinite(d)) {
    fail(field, "must be a number");
    return std::nullopt;
  }
  // Bounds are shown as integers when they are whole and below 1e15: 0.0 prints as "0", while 2.5
  // stays "2.5".
  auto show = [](double x) {
    json::value shown = x;
    if (std::floor(x) == x && std::fabs(x) < 1e15) shown = static_cast<std::int64_t>(x);
    return json::serialize(shown);
  };
  if (d < rule.min) {
    fail(field, "must be at least " + show(rule.min));
    return std::nullopt;
  }
  if (d > rule.max) {
    fail(field, "must be at most " + show(rule.max));
    return std::nullopt;
  }
  return d;
}

double input::number(std::string_view field, number_rule rule) {
  if (!has(field)) {
    fail(field, "is required");
    return 0;
  }
  return optional_number(field, rule).value_or(0);
}

std::optional<bool> input::optional_boolean(std::string_view field) {
  const auto* v = find(field);
  if (v == nullptr) return std::nullopt;
  if (!v->is_bool()) {
    fail(field, "must be true or false");
    return std::nullopt;
  }
  return v->get_bool();
}

bool input::boolean(std::string_view field) {
  if (!has(field)) {
    fail(field, "is required");
    return false;
  }
  return optional_boolean(field).value_or(false);
}

std::optional<std::string> input::optional_id(std::string_view field) {
  const auto* v = find(field);
  if (v == nullptr) return std::nullopt;
  // An identifier is a non-empty string of at most 64 bytes; the size is measured in bytes, not
  // characters.
  if (!v->is_string() || v->get_string().empty() || v->get_string().size() > 64) {
    fail(field, "must be an identifier");
    return std::nullopt;
  }
  return std::string(v->get_string());
}

std::string input::id(std::string_view field) {
  if (!has(field)) {
    fail(field, "is required");
    return {};
  }
  return optional_id(field).value_or(std::string{});
}

std::optional<std::string> input::optional_one_of(std::string_view field,
                                                  std::initializer_list<std::string_view> codes) {
  const auto* v = find(field);
  if (v == nullptr) return std::nullopt;
  // A non-string value falls through to the same message as an unmatched string. For example, with
  // codes open and closed the message is "must be one of open, closed".
  if (v->is_string()) {
    std::string_view s = v->get_string();
    for (auto code : codes)
      if (code == s) return std::string(s);
  }
  std::string allowed;
  for (auto code : codes) {
    if (!allowed.empty()) allowed += ", ";
    allowed += code;
  }
  fail(field, "must be one of " + allowed);
  return std::nullopt;
}

std::string input::one_of(std::string_view field, std::initializer_list<std::string_view> codes) {
  if (!has(field)) {
    fail(field, "is required");
    return {};
  }
  return optional_one_of(field, codes).value_or(std::string{});
}

std::optional<util::instant> input::optional_instant(std::string_view field) {
  const auto* v = find(field);
  if (v == nullptr) return std::nullopt;
  std::optional<util::instant> t;
  // A non-string value leaves t empty and fails the same way as an unparseable string.
  if (v->is_string()) t = util::parse_instant(v->get_string());
  if (!t) fail(field, "must be a date and time (ISO 8601)");
  return t;
}

util::instant input::instant(std::string_view field) {
  if (!has(field)) {
    fail(field, "is required");
    return {};
  }
  return optional_instant(field).value_or(util::instant{});
}

std::optional<std::chrono::year_month_day> input::optional_day(std::string_view field) {
  const auto* v = find(field);
  if (v == nullptr) return std::nullopt;
  std::optional<std::chrono::year_month_day> d;
  // Pages send either a plain day or a full instant for a day field.
  if (v->is_string()) {
    // Tries a plain day first; if that fails, it parses an instant and keeps only its day.
    d = util::parse_day(v->get_string());
    if (!d) {
      if (auto t = util::parse_instant(v->get_string())) d = util::day_of(*t);
    }
  }
  if (!d) fail(field, "must be a date (YYYY-MM-DD)");
  return d;
}

std::chrono::year_month_day input::day(std::string_view field) {
  if (!has(field)) {
    fail(field, "is required");
    return {};
  }
  return optional_day(field).value_or(std::chrono::year_month_day{});
}

// If the field is absent, the parent records "is required" and the child has no object. A
// non-object value records its problem in the child, which absorb then copies up. Problems the
// caller later finds inside the child stay in the child and do not reach this parent on their own.
input input::object(std::string_view field) {
  const auto* v = find(field);
  input nested(v, path_of(field));
  if (v == nullptr) fail(field, "is required");
  absorb(nested);
  return nested;
}

// An absent list is accepted when min is 0. A non-object item records its indexed path as the
// problem of this reader, and gets a placeholder child with no object so that the positions still
// match the list.
std::vector<input> input::objects(std::string_view field, std::size_t min, std::size_t max) {
  std::vector<input> out;
  const auto* v = find(field);
  if (v == nullptr) {
    if (min > 0) fail(field, "is required");
    return out;
  }
  if (!v->is_array()) {
    fail(field, "must be a list");
    return out;
  }
  const auto& items = v->get_array();
  if (items.size() < min) {
    // Chooses "item" or "items" from min: min 1 gives "at least 1 item".
    fail(field, "must hold at least " + std::to_string(min) + " item" + (min == 1 ? "" : "s"));
    return out;
  }
  if (items.size() > max) {
    fail(field, "must hold at most " + std::to_string(max) + " items");
    return out;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string path = path_of(field) + "[" + std::to_string(i) + "]";
    if (!items[i].is_object()) {
      if (!problem_) problem_ = rpc::error::bad_request(path + ": must be an object");
      out.emplace_back(nullptr, path);
      continue;
    }
    out.emplace_back(&items[i], path);
  }
  return out;
}

std::vector<std::string> input::ids(std::string_view field, std::size_t min, std::size_t max) {
  std::vector<std::string> out;
  const auto* v = find(field);
  if (v == nullptr) {
    if (min > 0) fail(field, "is required");
    return out;
  }
  // A wrong type and a wrong count share one message that states the allowed range.
  if (!v->is_array() || v->get_array().size() < min || v->get_array().size() > max) {
    fail(field, "must be a list of " + std::to_string(min) + " to " + std::to_string(max) +
                    " identifiers");
    return out;
  }
  for (const auto& item : v->get_array()) {
    if (!item.is_string() || item.get_string().empty() || item.get_string().size() > 64) {
      fail(field, "must hold identifiers only");
      // A single bad item discards the whole list, not just the items read so far.
      return {};
    }
    out.emplace_back(item.get_string());
  }
  return out;
}

// limit must lie in 1..max_limit and defaults to default_limit; offset must be at least 0 and
// defaults to 0. An out-of-range value records a problem and falls back to the default.
page_request input::page(std::int64_t default_limit, std::int64_t max_limit) {
  auto limit = optional_integer("limit", {.min = 1, .max = max_limit}).value_or(default_limit);
  auto offset = optional_integer("offset", {.min = 0}).value_or(0);
  return {limit, offset};
}

}  // namespace tankora::rpc
