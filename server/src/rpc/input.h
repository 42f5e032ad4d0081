#pragma once
// Reading a procedure's input. Each procedure declares the fields it takes and
// their rules through these readers; the first problem met is kept and reported
// as BAD_REQUEST naming the field ("tanks[1].capacity: must be at least 10000").
//
//   rpc::input in(raw);
//   auto name = in.text("name", {.max = 100});
//   auto page = in.page();
//   if (!in.ok()) return in.error();
//
// After a problem the readers keep returning harmless defaults, so a procedure
// can read all its fields and check once.
#include <boost/json/value.hpp>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rpc/error.h"
#include "util/time.h"

namespace tankora::rpc {

struct text_rule {
  std::size_t min = 1;     // after trimming
  std::size_t max = 1000;  // in characters (UTF-8 code points)
  bool trim = true;
};

struct integer_rule {
  std::int64_t min = std::numeric_limits<std::int64_t>::min();
  std::int64_t max = std::numeric_limits<std::int64_t>::max();
};

struct number_rule {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
};

struct page_request {
  std::int64_t limit;
  std::int64_t offset;
};

class input {
 public:
  // `raw` is the call's input, or nullptr when the call sent none.
  explicit input(const boost::json::value* raw, std::string prefix = {});

  bool ok() const { return !problem_; }
  const rpc::error& error() const { return *problem_; }
  // Records a problem of the procedure's own about `field` (first one wins).
  void fail(std::string_view field, std::string_view what);

  bool has(std::string_view field) const;  // present and not null

  // Required fields: absent or null is "is required".
  std::string text(std::string_view field, text_rule rule = {});
  std::int64_t integer(std::string_view field, integer_rule rule = {});
  double number(std::string_view field, number_rule rule = {});
  bool boolean(std::string_view field);
  std::string id(std::string_view field);  // a non-empty identifier of at most 64 characters
  std::string one_of(std::string_view field, std::initializer_list<std::string_view> codes);
  util::instant instant(std::string_view field);
  std::chrono::year_month_day day(std::string_view field);

  // Optional fields: absent or null gives nullopt; so does a text that is blank
  // after trimming (optional texts are sent blank or left out alike).
  std::optional<std::string> optional_text(std::string_view field, text_rule rule = {});
  std::optional<std::int64_t> optional_integer(std::string_view field, integer_rule rule = {});
  std::optional<double> optional_number(std::string_view field, number_rule rule = {});
  std::optional<bool> optional_boolean(std::string_view field);
  std::optional<std::string> optional_id(std::string_view field);
  std::optional<std::string> optional_one_of(std::string_view field,
                                             std::initializer_list<std::string_view> codes);
  std::optional<util::instant> optional_instant(std::string_view field);
  std::optional<std::chrono::year_month_day> optional_day(std::string_view field);

  // Nested objects and lists of objects; their readers report problems with the
  // full path ("tanks[2].fuelType") into this reader.
  input object(std::string_view field);
  std::vector<input> objects(std::string_view field, std::size_t min = 0, std::size_t max = 1000);
  std::vector<std::string> ids(std::string_view field, std::size_t min = 0, std::size_t max = 1000);

  // `limit` (1..max_limit, default default_limit) and `offset` (>= 0, default 0).
  page_request page(std::int64_t default_limit = 50, std::int64_t max_limit = 500);

  // Problems found by nested readers flow back through this.
  void absorb(const input& nested);

 private:
  const boost::json::value* find(std::string_view field);
  std::string path_of(std::string_view field) const;

  const boost::json::object* object_ = nullptr;
  std::string prefix_;
  std::optional<rpc::error> problem_;
};

}  // namespace tankora::rpc
