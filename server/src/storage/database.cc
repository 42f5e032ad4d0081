#include "storage/database.h"

#include <charconv>
#include <cmath>

#include "storage/postgres/postgres_database.h"
#include "storage/sqlite/sqlite_database.h"
#include "storage/url.h"

namespace tankora::storage {
namespace {

template <class T>
bool parse_whole(std::string_view text, T& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

std::optional<std::int64_t> parse_integer(std::string_view text) {
  std::int64_t value = 0;
  if (parse_whole(text, value)) return value;
  // "12.0" and PostgreSQL's numeric "12.000": exact even beyond 2^53.
  if (auto dot = text.find('.'); dot != std::string_view::npos && dot > 0) {
    std::string_view fraction = text.substr(dot + 1);
    if (fraction.find_first_not_of('0') == std::string_view::npos &&
        parse_whole(text.substr(0, dot), value)) {
      return value;
    }
  }
  // Real-valued text such as "1.5e+15" or an average: the nearest integer.
  double real = 0;
  if (parse_whole(text, real) && std::isfinite(real) && real >= -9223372036854775808.0 &&
      real < 9223372036854775808.0) {
    return std::llround(real);
  }
  return std::nullopt;
}

}  // namespace

const std::optional<std::string>& row::get(std::string_view name) const {
  for (std::size_t i = 0; i < columns_->size() && i < values_.size(); ++i) {
    if ((*columns_)[i] == name) return values_[i];
  }
  throw std::out_of_range("no column named \"" + std::string(name) + "\" in the result");
}

std::string row::text(std::string_view name, std::string fallback) const {
  if (const auto& value = get(name)) return *value;
  return fallback;
}

std::optional<std::string> row::optional_text(std::string_view name) const { return get(name); }

std::int64_t row::integer(std::string_view name, std::int64_t fallback) const {
  return optional_integer(name).value_or(fallback);
}

std::optional<std::int64_t> row::optional_integer(std::string_view name) const {
  const auto& value = get(name);
  if (!value) return std::nullopt;
  if (auto number = parse_integer(*value)) return number;
  throw error(failure::other, "column \"" + std::string(name) + "\" does not hold an integer");
}

double row::real(std::string_view name, double fallback) const {
  const auto& value = get(name);
  if (!value) return fallback;
  double number = 0;
  if (!parse_whole(std::string_view(*value), number)) {
    throw error(failure::other, "column \"" + std::string(name) + "\" does not hold a number");
  }
  return number;
}

std::unique_ptr<database> open(const std::string& url, int pool_size) {
  location where = parse_url(url);
  if (pool_size < 1) {
    throw error(failure::other,
                "the database pool size must be at least 1, not " + std::to_string(pool_size));
  }
  if (where.kind == backend::sqlite) return open_sqlite(where.target, pool_size);
  return open_postgres(where.target, pool_size);
}

}  // namespace tankora::storage
