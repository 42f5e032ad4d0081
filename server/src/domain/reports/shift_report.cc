/*
 * Loads the caller's shifts for a period and lays them out as a three-table report document.
 * load_shift_lines runs two queries that share one filter: first the shifts, then their readings
 * grouped per fuel, which are attached to the shifts through an index by shift id.
 * shift_report_document makes one pass over the lines. That pass fills the shifts table and adds
 * up totals overall, per operator and per fuel; those totals feed the other two tables and the
 * summary cards. A French or an English set of texts supplies every label.
 */
#include "domain/reports/shift_report.h"

#include <algorithm>
#include <map>

#include "domain/shifts/view.h"
#include "domain/stations/fuel_types.h"
#include "reports/format.h"

namespace tankora::domain::reports {
namespace rep = tankora::reports;

namespace {

// One language's labels; the tables and statuses take their text from these pointers, so every
// field must be set.
struct texts {
  const char* title;
  const char* shifts_table;
  const char* operators_table;
  const char* fuels_table;
  const char* started;
  const char* ended;
  const char* station;
  const char* pump;
  const char* operator_name;
  const char* status;
  const char* fuels;
  const char* litres;  // column titles are short: the PDF table is wide
  const char* revenue;
  const char* variance;
  const char* litres_sold;  // the summary cards have room
  const char* cash_variance;
  const char* shift_count;
  const char* fuel;
  const char* total;
  const char* open;
  const char* closed;
  const char* zero_sales;
  const char* corrected;
};

const texts french{.title = "Rapport des quarts",
                   .shifts_table = "Quarts",
                   .operators_table = "Par opérateur",
                   .fuels_table = "Par carburant",
                   .started = "Début (UTC)",
                   .ended = "Fin (UTC)",
                   .station = "Station",
                   .pump = "Pompe",
                   .operator_name = "Opérateur",
                   .status = "Statut",
                   .fuels = "Carburants",
                   .litres = "Litres",
                   .revenue = "Recette",
                   .variance = "Écart caisse",
                   .litres_sold = "Litres vendus",
                   .cash_variance = "Écart de caisse",
                   .shift_count = "Quarts",
                   .fuel = "Carburant",
                   .total = "Total",
                   .open = "Ouvert",
                   .closed = "Fermé",
                   .zero_sales = "Zéro vente",
                   .corrected = " (corrigé)"};
const texts english{.title = "Shift Report",
                    .shifts_table = "Shifts",
                    .operators_table = "By operator",
                    .fuels_table = "By fuel",
                    .started = "Start (UTC)",
                    .ended = "End (UTC)",
                    .station = "Station",
                    .pump = "Pump",
                    .operator_name = "Operator",
                    .status = "Status",
                    .fuels = "Fuels",
                    .litres = "Liters",
                    .revenue = "Revenue",
                    .variance = "Variance",
                    .litres_sold = "Liters sold",
                    .cash_variance = "Cash variance",
                    .shift_count = "Shifts",
                    .fuel = "Fuel",
                    .total = "Total",
                    .open = "Open",
                    .closed = "Closed",
                    .zero_sales = "Zero Sales",
                    .corrected = " (corrected)"};

// Any language other than French gets the English texts.
const texts& texts_for(rep::language lang) { return lang == rep::language::fr ? french : english; }

// Any status other than open or closed_zero_sales is shown as closed; the corrected suffix can
// follow any of them.
std::string status_text(const shift_line& line, const texts& t) {
  std::string out = line.status == "open"                ? t.open
                    : line.status == "closed_zero_sales" ? t.zero_sales
                                                         : t.closed;
  return line.corrected ? out + t.corrected : out;
}

// Parts are joined with ", "; an empty list gives "".
std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

// Open shifts have no figures yet: an empty cell, counted as nothing.
std::string or_blank(const std::optional<std::int64_t>& v,
                     std::string (*f)(std::int64_t, rep::language), rep::language lang) {
  return v ? f(*v, lang) : std::string{};
}

// Running totals. Every line counts as one shift, while a missing figure adds zero through
// value_or.
struct sums {
  std::int64_t shifts = 0;
  std::int64_t volume_ml = 0;
  std::int64_t revenue = 0;
  std::int64_t variance = 0;

  void add(const shift_line& l) {
    ++shifts;
    volume_ml += l.volume_ml.value_or(0);
    revenue += l.revenue.value_or(0);
    variance += l.cash_variance.value_or(0);
  }
};

}  // namespace

std::vector<shift_line> load_shift_lines(storage::session& s, const rpc::caller& who,
                                         util::instant from, util::instant to) {
  std::vector<shift_line> out;
  auto scope = who.station_scope();
  // With no organization, or with a station scope that is present but empty, the result is empty
  // and no query runs; a scope that is absent means no station filter at all.
  if (!who.organization_id || (scope && scope->empty())) return out;
  // Instants are compared as formatted text against opened_at, with both bounds included.
  storage::params args{*who.organization_id, util::format_instant(from), util::format_instant(to)};
  std::string where = " WHERE h.organization_id = ? AND h.opened_at >= ? AND h.opened_at <= ?";
  // One placeholder per station: a scope {A, B} adds " AND h.station_id IN (?, ?)" and appends A
  // and B after the three base arguments.
  if (scope) {
    where += " AND h.station_id IN (";
    bool first = true;
    for (const auto& station : *scope) {
      where += first ? "?" : ", ?";
      first = false;
      args.emplace_back(station);
    }
    where += ")";
  }

  // Gives each shift's position in out, so that reading rows from the second query can find their
  // line.
  std::map<std::string, std::size_t> index;  // shift id -> line
  for (const auto& r : s.query(
           "SELECT h.id, h.opened_at, h.closed_at, h.status, h.is_corrected, h.total_volume_ml, "
           "h.total_revenue, h.cash_variance, st.name AS station_name, p.label AS pump_label, "
           "a.first_name, a.last_name FROM shift h JOIN station st ON st.id = h.station_id "
           "JOIN pump p ON p.id = h.pump_id LEFT JOIN account a ON a.id = h.employee_id" +
               where + " ORDER BY h.opened_at, h.id",
           args)) {
    shift_line line;
    line.started_at = *util::parse_instant(r.text("opened_at"));
    if (auto ended = r.optional_text("closed_at")) line.ended_at = util::parse_instant(*ended);
    line.station = r.text("station_name");
    line.pump = r.text("pump_label");
    // Falls back to an em dash when the shift has no account (the LEFT JOIN) or the account has no
    // name.
    line.operator_name =
        shifts::person_name(r.optional_text("first_name"), r.optional_text("last_name"))
            .value_or("—");
    line.status = r.text("status");
    line.corrected = r.boolean("is_corrected");
    line.volume_ml = r.optional_integer("total_volume_ml");
    line.revenue = r.optional_integer("total_revenue");
    line.cash_variance = r.optional_integer("cash_variance");
    index[r.text("id")] = out.size();
    out.push_back(std::move(line));
  }
  // With no shifts there are no readings to fetch.
  if (out.empty()) return out;

  // Reuses the same filter and arguments. Readings are grouped per shift and fuel and ordered by
  // their first position, so each shift's fuels keep reading order and appear once each; COALESCE
  // turns a group whose values are all null into 0.
  for (const auto& r :
       s.query("SELECT r.shift_id, r.fuel_type, MIN(r.position) AS first_position, "
               "COALESCE(SUM(r.volume_ml), 0) AS volume_ml, COALESCE(SUM(r.revenue), 0) AS revenue "
               "FROM shift_reading r JOIN shift h ON h.id = r.shift_id" +
                   where + " GROUP BY r.shift_id, r.fuel_type ORDER BY r.shift_id, first_position",
               args)) {
    auto found = index.find(r.text("shift_id"));
    // A reading row whose shift is not in the index is skipped.
    if (found == index.end()) continue;
    auto& line = out[found->second];
    // "?" is the default text for this column.
    auto fuel = r.text("fuel_type", "?");
    line.fuels.push_back(fuel);
    line.by_fuel.push_back({fuel, {r.integer("volume_ml"), r.integer("revenue")}});
  }
  return out;
}

rep::document shift_report_document(const std::vector<shift_line>& lines,
                                    const std::string& organization, rep::language lang,
                                    util::instant from, util::instant to,
                                    util::instant generated_at) {
  const auto& t = texts_for(lang);
  rep::document d;
  d.title = t.title;
  d.organization = organization;
  // The period is shown as days, not instants.
  d.period = rep::format_period(util::day_of(from), util::day_of(to), lang);
  d.generated_at = rep::format_date_time(generated_at, lang) + " UTC";
  d.language = lang;
  // The creation time is cut down to whole seconds.
  d.created = std::chrono::floor<std::chrono::seconds>(generated_at);

  using rep::align;
  // Ten columns; each row pushed below, and the totals row, gives ten cells in this order.
  rep::table shifts{t.shifts_table,
                    {{t.started, align::left, 1.7},
                     {t.ended, align::left, 1.7},
                     {t.station, align::left, 1.3},
                     {t.pump, align::left, 0.8},
                     {t.operator_name, align::left, 1.5},
                     {t.status, align::left, 1},
                     {t.fuels, align::left, 1.9},
                     {t.litres, align::right, 1},
                     {t.revenue, align::right, 1.3},
                     {t.variance, align::right, 1}},
                    {},
                    {}};
  sums all;
  // Keyed by display name, so operators who share a name are merged, and every shift without an
  // account is grouped under the em dash.
  std::map<std::string, sums> per_operator;
  // Per fuel: first is millilitres, second is revenue.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> per_fuel;
  for (const auto& l : lines) {
    all.add(l);
    per_operator[l.operator_name].add(l);
    for (const auto& [fuel, figures] : l.by_fuel) {
      per_fuel[fuel].first += figures.first;
      per_fuel[fuel].second += figures.second;
    }
    // A shift with no end gets an empty end cell, and missing figures give empty cells, yet the
    // totals count them as zero.
    shifts.rows.push_back({rep::format_date_time(l.started_at, lang),
                           l.ended_at ? rep::format_date_time(*l.ended_at, lang) : std::string{},
                           l.station, l.pump, l.operator_name, status_text(l, t), join(l.fuels),
                           or_blank(l.volume_ml, rep::format_litres, lang),
                           or_blank(l.revenue, rep::format_fcfa, lang),
                           or_blank(l.cash_variance, rep::format_fcfa, lang)});
  }
  // Columns that are not figures are left empty in the totals row.
  shifts.totals = {t.total,
                   "",
                   "",
                   "",
                   "",
                   "",
                   "",
                   rep::format_litres(all.volume_ml, lang),
                   rep::format_fcfa(all.revenue, lang),
                   rep::format_fcfa(all.variance, lang)};

  rep::table operators{t.operators_table,
                       {{t.operator_name, align::left, 2},
                        {t.shift_count, align::right, 0.8},
                        {t.litres, align::right, 1.2},
                        {t.revenue, align::right, 1.3},
                        {t.variance, align::right, 1.2}},
                       {},
                       {}};
  // std::map iteration orders the operator rows by name.
  for (const auto& [name, sum] : per_operator)
    operators.rows.push_back(
        {name, rep::format_integer(sum.shifts, lang), rep::format_litres(sum.volume_ml, lang),
         rep::format_fcfa(sum.revenue, lang), rep::format_fcfa(sum.variance, lang)});
  operators.totals = {t.total, rep::format_integer(all.shifts, lang),
                      rep::format_litres(all.volume_ml, lang), rep::format_fcfa(all.revenue, lang),
                      rep::format_fcfa(all.variance, lang)};

  rep::table fuels{
      t.fuels_table,
      {{t.fuel, align::left, 2}, {t.litres, align::right, 1.2}, {t.revenue, align::right, 1.3}},
      {},
      {}};
  std::vector<std::string> fuel_names;
  fuel_names.reserve(per_fuel.size());
  // These come out of per_fuel in alphabetical order; stable_sort then orders them by
  // fuel_type_order and keeps the alphabetical order among fuels with an equal rank.
  for (const auto& [fuel, figures] : per_fuel) fuel_names.push_back(fuel);
  std::stable_sort(fuel_names.begin(), fuel_names.end(), [](const auto& a, const auto& b) {
    return stations::fuel_type_order(a) < stations::fuel_type_order(b);
  });
  // Each fuel read here already exists in per_fuel, so operator[] adds no entry.
  for (const auto& fuel : fuel_names)
    fuels.rows.push_back({fuel, rep::format_litres(per_fuel[fuel].first, lang),
                          rep::format_fcfa(per_fuel[fuel].second, lang)});
  // The totals use the shift totals (all), not the sum of the per-fuel rows.
  fuels.totals = {t.total, rep::format_litres(all.volume_ml, lang),
                  rep::format_fcfa(all.revenue, lang)};

  d.summary = {{t.shift_count, rep::format_integer(all.shifts, lang)},
               {t.litres_sold, rep::format_litres(all.volume_ml, lang)},
               {t.revenue, rep::format_fcfa(all.revenue, lang)},
               {t.cash_variance, rep::format_fcfa(all.variance, lang)}};
  // This order fixes the indexes: table 0 is the shifts list that the CSV export takes.
  d.tables = {std::move(shifts), std::move(operators), std::move(fuels)};
  return d;
}

}  // namespace tankora::domain::reports
