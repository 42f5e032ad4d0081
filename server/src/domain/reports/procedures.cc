/*
 * Registers report.shiftReport, which parses the period, gathers the organization facts and the
 * shift lines in one read, and then builds and renders the document after that read ends. The
 * organization's language picks both the document's texts and the file name.
 */
#include "domain/reports/procedures.h"

#include <boost/json.hpp>

#include "domain/reports/answer.h"
#include "domain/reports/shift_report.h"
#include "rpc/transaction.h"

namespace tankora::domain::reports {
namespace json = boost::json;

namespace {

struct organization_facts {
  std::string name;
  tankora::reports::language language;
};

// An organization row that is not found gives an empty name and French.
organization_facts organization_of(storage::session& s, const std::string& id) {
  auto r = s.query_one("SELECT name, language FROM organization WHERE id = ?", {id});
  if (!r) return {"", tankora::reports::language::fr};
  return {r->text("name"), tankora::reports::parse_language(r->text("language"))};
}

rpc::result<json::value> shift_report(rpc::context& ctx, rpc::input& in) {
  auto period = read_period_request(in);
  if (!period) return in.error();
  struct gathered {
    organization_facts organization;
    std::vector<shift_line> lines;
  };
  // Both queries share one read session; building and rendering the document happen outside it.
  auto data = rpc::in_read<gathered>(ctx.db, [&](storage::session& s) {
    return gathered{organization_of(s, ctx.organization_id()),
                    load_shift_lines(s, ctx.user(), period->from, period->to)};
  });
  auto lang = data.organization.language;
  auto document = shift_report_document(data.lines, data.organization.name, lang, period->from,
                                        period->to, util::now());
  // Table 0, the shifts list, is what the CSV holds; an empty line list still gives a named
  // answer, with data "".
  return answer(document, 0, *period,
                lang == tankora::reports::language::fr ? "rapport-des-quarts" : "shift-report",
                data.lines.empty());
}

}  // namespace

void register_procedures(rpc::registry& procedures) {
  // These roles may read shift reports.
  auto shift_readers = rpc::access_rule::any_role_of(
      {"shift_supervisor", "station_manager", "regional_manager", "proprietor", "accountant"});
  procedures.query("report.shiftReport", shift_readers, shift_report);
}

}  // namespace tankora::domain::reports
