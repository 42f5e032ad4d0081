/*
 * Serves the two station reads. list loads every station row of the caller's organization in one
 * read, drops the stations the user may not see and those that miss the search, sorts by French
 * name order and then id, and cuts out the requested page. get_by_id hands the lookup to
 * station_detail inside a read and turns an empty result into JSON null.
 */
#include <algorithm>
#include <boost/json.hpp>

#include "domain/stations/detail.h"
#include "domain/stations/handlers.h"
#include "domain/stations/text_match.h"
#include "rpc/transaction.h"

namespace tankora::domain::stations::handlers {
namespace json = boost::json;

namespace {

// One station kept between filtering and paging; phone stays optional so it can be written out as
// JSON null.
struct list_item {
  std::string id;
  std::string name;
  std::string location;
  std::optional<std::string> phone;
  bool is_active;
};

}  // namespace

// An organization runs tens of stations, not thousands, so the list is read
// whole and then filtered, ordered and paged here: that keeps the search and
// the order the same on SQLite and PostgreSQL (see text_match.h).
answer list(rpc::context& ctx, rpc::input& in) {
  auto page = in.page(100, 500);
  auto search = in.optional_text("search", {.max = 200});
  // Errors from the page or from an over-long search return before any database work.
  if (!in.ok()) return in.error();
  auto rows = rpc::in_read<storage::rows>(ctx.db, [&](storage::session& s) {
    return s.query(
        "SELECT id, name, location, phone, is_active FROM station WHERE organization_id = ?",
        {ctx.organization_id()});
  });
  // The needle is folded once here, while each row's name and location are folded inside
  // contains_ignoring_case. Without a search the empty needle is never used, because the search
  // test below is skipped.
  auto needle = search ? fold_case(*search) : std::string{};
  std::vector<list_item> found;
  for (const auto& r : rows) {
    list_item item{r.text("id"), r.text("name"), r.text("location"), r.optional_text("phone"),
                   r.boolean("is_active")};
    // Visibility is checked after the query, so total counts only the stations this user may see.
    if (!ctx.user().may_see_station(item.id)) continue;
    if (search && !contains_ignoring_case(item.name, needle) &&
        !contains_ignoring_case(item.location, needle))
      continue;
    found.push_back(std::move(item));
  }
  // Names that the collator finds equal fall back to id order, so the order and every page stay
  // the same from call to call.
  std::sort(found.begin(), found.end(), [](const list_item& a, const list_item& b) {
    int order = compare_names(a.name, b.name);
    return order != 0 ? order < 0 : a.id < b.id;
  });
  json::array items;
  // Both ends are clamped to the match count. With 7 matches, offset 5 and limit 100, first is 5
  // and last is 7, giving two items; an offset past the end gives no items, while total still
  // reports 7.
  auto first = std::min<std::size_t>(found.size(), static_cast<std::size_t>(page.offset));
  auto last = std::min<std::size_t>(found.size(), first + static_cast<std::size_t>(page.limit));
  for (auto i = first; i < last; ++i) {
    const auto& item = found[i];
    items.push_back(
        json::object{{"id", item.id},
                     {"name", item.name},
                     {"location", item.location},
                     {"phone", item.phone ? json::value(*item.phone) : json::value(nullptr)},
                     {"isActive", item.is_active}});
  }
  return json::value(json::object{{"items", std::move(items)},
                                  {"total", static_cast<std::int64_t>(found.size())}});
}

// "Nothing" rather than an error: the detail page shows its own not-found state.
answer get_by_id(rpc::context& ctx, rpc::input& in) {
  auto id = in.id("id");
  if (!in.ok()) return in.error();
  auto station = rpc::in_read<std::optional<json::object>>(
      ctx.db, [&](storage::session& s) { return station_detail(s, ctx.user(), id); });
  // An empty result is answered with null rather than NOT_FOUND.
  if (!station) return json::value(nullptr);
  return json::value(std::move(*station));
}

}  // namespace tankora::domain::stations::handlers
