/*
 * Registers the caller's notification procedures, each filtered by the signed-in user's id so no
 * one reads or changes another user's rows. Reads go through in_read, writes through
 * in_transaction. list pages by an offset that it hands out as a text cursor.
 */
#include "domain/notifications/procedures.h"

#include <boost/json.hpp>

#include "rpc/transaction.h"

namespace tankora::domain::notifications {
namespace json = boost::json;

namespace {

rpc::result<json::value> unread_count(rpc::context& ctx, rpc::input&) {
  auto count = rpc::in_read<std::int64_t>(ctx.db, [&](storage::session& s) {
    // COUNT always returns one row, so dereferencing the result is sound.
    return s
        .query_one("SELECT COUNT(*) AS n FROM notification WHERE user_id = ? AND is_read = 0",
                   {ctx.user().user_id})
        ->integer("n");
  });
  return json::value(json::object{{"count", count}});
}

// The cursor is the offset of the next page, as text, so pages can pass it
// back untouched.
rpc::result<json::value> list(rpc::context& ctx, rpc::input& in) {
  // limit must lie between 1 and 100 and defaults to 20.
  auto limit = in.optional_integer("limit", {.min = 1, .max = 100}).value_or(20);
  auto unread_only = in.optional_boolean("unreadOnly").value_or(false);
  std::int64_t offset = 0;
  if (in.has("cursor")) {
    // A cursor longer than 20 characters or one that does not parse as a number is rejected.
    auto cursor = in.optional_text("cursor", {.max = 20});
    try {
      offset = cursor ? std::stoll(*cursor) : 0;
    } catch (const std::exception&) {
      in.fail("cursor", "is not a cursor this service gave");
    }
    // A negative offset is rejected as well.
    if (offset < 0) in.fail("cursor", "is not a cursor this service gave");
  }
  if (!in.ok()) return in.error();
  auto rows = rpc::in_read<storage::rows>(ctx.db, [&](storage::session& s) {
    // Fetching limit + 1 rows shows whether another page exists without counting. The id tiebreak
    // keeps rows with equal times in a fixed order across pages.
    return s.query(
        std::string("SELECT id, type, title, body, link, is_read, created_at FROM notification "
                    "WHERE user_id = ?") +
            (unread_only ? " AND is_read = 0" : "") +
            " ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?",
        {ctx.user().user_id, limit + 1, offset});
  });
  json::array items;
  for (std::size_t i = 0; i < rows.size() && std::int64_t(i) < limit; ++i) {
    const auto& r = rows[i];
    items.push_back(json::object{
        {"id", r.text("id")},
        {"type", r.text("type")},
        {"title", r.text("title")},
        {"body", r.text("body")},
        {"link", r.optional_text("link") ? json::value(r.text("link")) : json::value(nullptr)},
        {"isRead", r.boolean("is_read")},
        {"createdAt", r.text("created_at")}});
  }
  json::value next = nullptr;
  // With limit 20 and offset 40, a 21st row means more remain, so nextCursor is "60"; otherwise it
  // is null.
  if (std::int64_t(rows.size()) > limit) next = std::to_string(offset + limit);
  return json::value(json::object{{"items", std::move(items)}, {"nextCursor", next}});
}

rpc::result<json::value> mark_read(rpc::context& ctx, rpc::input& in) {
  auto id = in.id("id");
  if (!in.ok()) return in.error();
  return rpc::in_transaction<json::value>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        // Matching on user_id as well makes another user's notification look not found.
        auto found = s.query_one("SELECT id FROM notification WHERE id = ? AND user_id = ?",
                                 {id, ctx.user().user_id});
        if (!found) return rpc::error::not_found("Notification not found");
        s.execute("UPDATE notification SET is_read = 1 WHERE id = ?", {id});
        return json::value(json::object{{"success", true}});
      });
}

rpc::result<json::value> mark_all_read(rpc::context& ctx, rpc::input&) {
  return rpc::in_transaction<json::value>(
      ctx.db, [&](storage::session& s) -> rpc::result<json::value> {
        auto changed =
            s.execute("UPDATE notification SET is_read = 1 WHERE user_id = ? AND is_read = 0",
                      {ctx.user().user_id});
        // count reports how many unread rows were changed, 0 when none were unread.
        return json::value(json::object{{"success", true}, {"count", changed}});
      });
}

}  // namespace

void register_procedures(rpc::registry& procedures) {
  procedures.query("notification.unreadCount", rpc::access_rule::signed_in(), unread_count);
  procedures.query("notification.list", rpc::access_rule::signed_in(), list);
  procedures.mutation("notification.markRead", rpc::access_rule::signed_in(), mark_read);
  procedures.mutation("notification.markAllRead", rpc::access_rule::signed_in(), mark_all_read);
}

}  // namespace tankora::domain::notifications
