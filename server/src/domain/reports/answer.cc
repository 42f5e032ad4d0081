/*
 * Reads the period arguments shared by report procedures and turns a built report document into
 * the {data, filename, format} answer.
 */
#include "domain/reports/answer.h"

#include <boost/json.hpp>

#include "reports/csv.h"
#include "reports/export_file.h"
#include "reports/pdf.h"

namespace tankora::domain::reports {
namespace json = boost::json;

std::optional<period_request> read_period_request(rpc::input& in) {
  auto from = in.instant("dateFrom");
  auto to = in.instant("dateTo");
  auto format = in.optional_one_of("format", {"csv", "pdf"});
  // The order check runs only if both instants parsed, so a bad date is not also reported as out
  // of order; equal dates are accepted.
  if (in.ok() && to < from) in.fail("dateTo", "must not be before dateFrom");
  if (!in.ok()) return std::nullopt;
  // Any format other than "pdf", including an absent one, gives CSV.
  return period_request{from, to, format == "pdf" ? file_format::pdf : file_format::csv};
}

json::value answer(const tankora::reports::document& d, std::size_t csv_table,
                   const period_request& period, std::string_view name, bool empty) {
  bool pdf = period.format == file_format::pdf;
  auto filename = tankora::reports::export_file_name(name, util::day_of(period.from),
                                                     util::day_of(period.to), pdf ? "pdf" : "csv");
  std::string data;
  // When empty, nothing is rendered and data stays "", but the filename is still built.
  if (!empty)
    data = pdf ? tankora::reports::to_base64(tankora::reports::to_pdf(d))
               : tankora::reports::to_csv(d.tables.at(csv_table));
  return json::object{{"data", std::move(data)},
                      {"filename", std::move(filename)},
                      {"format", pdf ? "pdf" : "csv"}};
}

}  // namespace tankora::domain::reports
