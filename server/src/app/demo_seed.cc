/*
 * Fills an empty database with a fixed demo organization. Constant tables describe the people and
 * the three stations. seed_demo first checks that no organization exists, then creates or reuses
 * one account per person. In one transaction it inserts the organization, stations, tanks, prices,
 * pumps, nozzles, memberships, the platform administrator and an audit entry. Worked-shift history
 * is added afterwards, outside that transaction, and the outcome lists the accounts in table
 * order.
 */
#include "app/demo_seed.h"

#include <boost/json.hpp>

#include "demo/history.h"
#include "domain/access/members.h"
#include "domain/audit/audit.h"
#include "identity/service.h"
#include "storage/database.h"
#include "util/ids.h"
#include "util/time.h"

namespace tankora::app {
namespace {

struct person {
  const char* role;
  const char* email;
  const char* first_name;
  const char* last_name;
  int station;  // index into the stations, -1: the whole organization
};

// Order matters: user ids are collected in this order and matched by index. The first entry
// becomes the organization's contact and the creator of every price.
const person people[] = {
    {"proprietor", "proprietaire@tankora-demo.example", "Awa", "Ndiaye", -1},
    {"regional_manager", "regional@tankora-demo.example", "Jean-Paul", "Mbarga", -1},
    {"station_manager", "gerant@tankora-demo.example", "Fatou", "Diallo", 0},
    {"inventory_manager", "stocks@tankora-demo.example", "Ibrahim", "Sow", -1},
    {"accountant", "comptable@tankora-demo.example", "Mireille", "Ekane", -1},
    {"shift_supervisor", "superviseur@tankora-demo.example", "Serge", "Fotso", 0},
    {"cashier", "caissier@tankora-demo.example", "Aminata", "Traoré", 0},
    {"pompist", "pompiste@tankora-demo.example", "Koffi", "Mensah", 0},
};
// Kept out of the table because it gets no membership, only platform administration.
const person operator_person{"platform_admin", "operateur@tankora-demo.example", "Olivier", "Kamga",
                             -1};

struct tank_plan {
  const char* fuel_type;
  std::int64_t capacity_litres;
  std::int64_t volume_litres;
};

struct station_plan {
  const char* name;
  const char* location;
  const char* phone;
  const char* gps;
  std::vector<tank_plan> tanks;
  int pumps;
};

// Built once, on the first call, and a null phone is stored as NULL. Tank figures here are litres
// and are scaled to millilitres on insert.
const std::vector<station_plan>& stations() {
  static const std::vector<station_plan> plan{
      {"Station Akwa",
       "Boulevard de la Liberté, Akwa, Douala",
       "+237 699 00 11 22",
       "4.0511,9.7679",
       {{"essence", 40000, 26500}, {"diesel", 50000, 31200}, {"super", 20000, 3600}},
       3},
      {"Station Bastos",
       "Rue 1.750, Bastos, Yaoundé",
       "+237 677 33 44 55",
       "3.8980,11.5133",
       {{"essence", 30000, 17400}, {"diesel", 40000, 9100}},
       2},
      {"Station Bonabéri",
       "Route de Limbé, Bonabéri, Douala",
       nullptr,
       "4.0803,9.6592",
       {{"essence", 30000, 12900}, {"diesel", 60000, 44800}, {"super", 15000, 7300}},
       2},
  };
  return plan;
}

std::int64_t price_of(std::string_view fuel_type) {
  if (fuel_type == "essence") return 840;
  if (fuel_type == "diesel") return 828;
  // Any fuel other than essence or diesel, here super, costs 895.
  return 895;
}

std::string account_for(identity::service& identity, const person& p, const std::string& password) {
  // An existing account is returned as it is; the password is passed only when an account is
  // created.
  if (auto existing = identity.find_account_by_email(p.email)) return *existing;
  return identity.create_account(
      {p.email, password, std::string(p.first_name), std::string(p.last_name)});
}

}  // namespace

demo_outcome seed_demo(storage::database& db, identity::service& identity,
                       const std::string& password, int history_days) {
  demo_outcome outcome;
  bool empty = true;
  db.read([&](storage::session& s) {
    // Any row in organization means the database is not empty.
    empty = s.query_one("SELECT id FROM organization LIMIT 1") == std::nullopt;
  });
  // Nothing is written in this case, and the outcome has no accounts.
  if (!empty) return outcome;

  std::vector<std::string> user_ids;
  // Accounts are created through the identity service before the transaction opens.
  for (const auto& p : people) user_ids.push_back(account_for(identity, p, password));
  auto operator_id = account_for(identity, operator_person, password);

  db.transact([&](storage::session& s) {
    auto now = util::format_instant(util::now());
    // Prices took effect a month ago so that past shifts find them.
    auto price_start = util::format_instant(util::now() - std::chrono::days(90));
    auto organization_id = util::new_id();
    s.execute(
        "INSERT INTO organization (id, name, slug, contact_email, contact_phone, address, "
        "approval_status, language, created_by, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, 'approved', 'fr', ?, ?, ?)",
        {organization_id, std::string("Tankora Démo Énergies"), std::string("tankora-demo"),
         std::string(people[0].email), std::string("+237 699 00 00 00"),
         std::string("Douala, Cameroun"), user_ids[0], now, now});

    std::vector<std::string> station_ids;
    for (const auto& plan : stations()) {
      auto station_id = util::new_id();
      station_ids.push_back(station_id);
      s.execute(
          "INSERT INTO station (id, organization_id, name, location, phone, gps_coordinates, "
          "is_active, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)",
          {station_id, organization_id, std::string(plan.name), std::string(plan.location),
           plan.phone ? storage::param(std::string(plan.phone)) : storage::param(nullptr),
           std::string(plan.gps), now, now});
      std::vector<std::string> tank_ids;
      // Pre-incremented, so tank positions start at 1.
      std::int64_t position = 0;
      for (const auto& tank : plan.tanks) {
        tank_ids.push_back(util::new_id());
        s.execute(
            "INSERT INTO tank (id, organization_id, station_id, fuel_type, capacity_ml, "
            "current_volume_ml, position, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {tank_ids.back(), organization_id, station_id, std::string(tank.fuel_type),
             tank.capacity_litres * 1000, tank.volume_litres * 1000, ++position, now});
        s.execute(
            "INSERT INTO fuel_price (id, organization_id, station_id, fuel_type, price_per_liter, "
            "effective_from, effective_until, created_by, created_at) "
            "VALUES (?, ?, ?, ?, ?, ?, NULL, ?, ?)",
            {util::new_id(), organization_id, station_id, std::string(tank.fuel_type),
             price_of(tank.fuel_type), price_start, user_ids[0], now});
      }
      for (int pump = 0; pump < plan.pumps; ++pump) {
        auto pump_id = util::new_id();
        s.execute(
            "INSERT INTO pump (id, organization_id, station_id, label, position, created_at) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {pump_id, organization_id, station_id, "Pompe " + std::to_string(pump + 1),
             std::int64_t{pump + 1}, now});
        // Each pump offers every fuel of the station, one nozzle per tank.
        for (std::size_t t = 0; t < tank_ids.size(); ++t) {
          // The starting meter index in ml grows with pump and tank. Pump index 1 and tank index 2
          // give (120000 + 37000 + 18000) * 1000 = 175000000, and Akwa, with 3 pumps and 3 tanks,
          // gets 9 nozzles.
          s.execute(
              "INSERT INTO nozzle (id, organization_id, station_id, pump_id, tank_id, "
              "current_index_ml, position, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {util::new_id(), organization_id, station_id, pump_id, tank_ids[t],
               std::int64_t{(120000 + 37000 * pump + 9000 * std::int64_t(t)) * 1000},
               std::int64_t(t + 1), now});
        }
      }
    }

    for (std::size_t i = 0; i < std::size(people); ++i) {
      std::optional<std::string> station;
      // A negative station index leaves the role organization-wide; otherwise it picks the station
      // id created above, in plan order.
      if (people[i].station >= 0) station = station_ids[std::size_t(people[i].station)];
      domain::access::add_member(s, organization_id, user_ids[i], {{people[i].role, station}});
    }
    domain::access::make_platform_admin(s, operator_id);
    // The seeding itself is logged as a system action on the organization.
    domain::audit::record_system(
        s, organization_id,
        {"organization.seedDemo", "organization", organization_id, boost::json::object{}});
    return true;
  });

  // Runs only after transact has returned, on the data written above.
  demo::seed_history(db, identity, {.days = history_days});

  outcome.seeded = true;
  // Accounts are listed in table order with the platform administrator last, the order the
  // credentials file and the console show.
  for (const auto& p : people) outcome.accounts.push_back({p.role, p.email});
  outcome.accounts.push_back({operator_person.role, operator_person.email});
  return outcome;
}

}  // namespace tankora::app
