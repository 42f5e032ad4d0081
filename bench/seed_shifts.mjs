#!/usr/bin/env node
// Grows a database that `tankora-server seed-demo` has filled into the data
// set the shift benchmarks read:
//
//   node bench/seed_shifts.mjs DATABASE [--stations 10] [--days 30] [--shifts 100000]
//
// DATABASE is the server's form: sqlite:PATH or postgresql://USER@HOST:PORT/DB.
//
// 1. The demo organization gets more stations until it has --stations of them
//    (2 to 4 pumps each, one nozzle per tank, prices), and each new pump gets
//    --days days of closed shifts up to the seed's first shift of today: a day
//    shift and a night shift, readings that carry each nozzle's meter on from
//    the last one, tanks and nozzles left where the last shift put them. The
//    30-day shift report then covers every station.
// 2. Older closed shifts, before any seeded or new one, are spread over every
//    pump of the organization until it holds --shifts shifts in all: the depth
//    that the shift list pages through.
//
// Everything goes in one transaction of multi-row INSERTs, fed to the sqlite3
// or psql client, so one SQL text serves both databases. Instants are the
// fixed-width UTC text the server writes; ids are 20 lower-case letters and
// digits like the server's. Random choices come from a fixed seed, so two runs
// build the same figures (not the same ids).
import { execFileSync, spawn } from "node:child_process";
import { randomBytes } from "node:crypto";

const usage =
  "usage: node bench/seed_shifts.mjs DATABASE [--stations N] [--days N] [--shifts N]";

function parseArguments(argv) {
  const options = { stations: 10, days: 30, shifts: 100000 };
  let database = null;
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i];
    if (name.startsWith("--")) {
      const key = name.slice(2);
      const value = Number(argv[++i]);
      if (!(key in options)) throw new Error(`${name}: unknown option\n${usage}`);
      if (!Number.isInteger(value) || value < 0) throw new Error(`${name}: must be a whole number`);
      options[key] = value;
    } else if (database === null) {
      database = name;
    } else {
      throw new Error(`${name}: unexpected argument\n${usage}`);
    }
  }
  if (!database || !/^(sqlite:|postgresql:\/\/)/.test(database))
    throw new Error(`DATABASE: must be sqlite:PATH or postgresql://...\n${usage}`);
  return { database, ...options };
}

// --- the database, through its own command-line client ---------------------

function client(database) {
  if (database.startsWith("sqlite:")) {
    const file = database.slice("sqlite:".length);
    return {
      query: (sql) => lines(execFileSync("sqlite3", ["-batch", "-separator", "|", file, sql])),
      run: (sql) => feed("sqlite3", ["-batch", "-bail", file], sql),
    };
  }
  return {
    query: (sql) =>
      lines(execFileSync("psql", [database, "-X", "-q", "-At", "-F", "|", "-v", "ON_ERROR_STOP=1", "-c", sql])),
    run: (sql) => feed("psql", [database, "-X", "-q", "-v", "ON_ERROR_STOP=1"], sql),
  };
}

function lines(buffer) {
  return buffer
    .toString("utf8")
    .split("\n")
    .filter((line) => line !== "")
    .map((line) => line.split("|"));
}

// Streams the SQL text to the client's standard input; its errors pass through.
function feed(command, args, chunks) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { stdio: ["pipe", "ignore", "inherit"] });
    child.on("error", reject);
    child.on("exit", (code) => (code === 0 ? resolve() : reject(new Error(`${command} exited with ${code}`))));
    child.stdin.on("error", reject);
    (async () => {
      for (const chunk of chunks) {
        if (!child.stdin.write(chunk)) await new Promise((r) => child.stdin.once("drain", r));
      }
      child.stdin.end();
    })().catch(reject);
  });
}

// --- values -------------------------------------------------------------------

// mulberry32: small, fast, and the same sequence on every run.
function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const random = generator(20261216);
const between = (low, high) => low + Math.floor(random() * (high - low + 1));

const idAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
function newId() {
  const bytes = randomBytes(20);
  let id = "";
  for (const b of bytes) id += idAlphabet[b % idAlphabet.length];
  return id;
}

const instant = (ms) => new Date(ms).toISOString(); // 2026-12-16T13:07:46.793Z
const hour = 3600 * 1000;
const day = 24 * hour;

function literal(v) {
  if (v === null || v === undefined) return "NULL";
  if (typeof v === "number") return String(v);
  return `'${String(v).replaceAll("'", "''")}'`;
}

// Same rule as the service: whole litres and the rest apart, half up.
function revenueOf(ml, price) {
  return Math.floor(ml / 1000) * price + Math.floor(((ml % 1000) * price + 500) / 1000);
}

// Collects rows per table and writes them as INSERTs of up to 500 rows.
class inserts {
  constructor(table, columns) {
    this.head = `INSERT INTO ${table} (${columns.join(", ")}) VALUES\n`;
    this.rows = [];
    this.count = 0;
    this.chunks = [];
  }
  add(values) {
    this.rows.push(`(${values.map(literal).join(", ")})`);
    this.count++;
    if (this.rows.length === 500) this.flush();
  }
  flush() {
    if (this.rows.length) this.chunks.push(this.head + this.rows.join(",\n") + ";\n");
    this.rows = [];
  }
}

const shiftColumns = [
  "id", "organization_id", "station_id", "pump_id", "status", "opened_at", "employee_id",
  "opened_by", "closed_at", "closed_by", "total_volume_ml", "total_revenue", "counted_cash",
  "mobile_money_amount", "card_amount", "other_payment_amount", "expected_cash", "cash_variance",
  "cash_notes", "is_corrected", "correction_note", "corrected_at", "corrected_by",
];
const readingColumns = [
  "id", "organization_id", "shift_id", "nozzle_id", "tank_id", "position", "fuel_type",
  "start_index_ml", "end_index_ml", "volume_ml", "price_per_liter", "revenue",
];

// --- the demo organization as the seed left it ---------------------------------

function readOrganization(db) {
  const [organization] = db.query(
    "SELECT o.id FROM organization o JOIN station s ON s.organization_id = o.id " +
      "GROUP BY o.id ORDER BY COUNT(*) DESC, o.id LIMIT 1",
  );
  if (!organization) throw new Error("DATABASE: no organization with stations (run seed-demo first)");
  const id = organization[0];
  const q = (sql) => db.query(sql.replaceAll(":org", literal(id)));
  const stations = q("SELECT id, name FROM station WHERE organization_id = :org ORDER BY name");
  const employees = q(
    "SELECT DISTINCT employee_id FROM shift WHERE organization_id = :org AND employee_id IS NOT NULL ORDER BY 1",
  ).map((r) => r[0]);
  if (!employees.length) throw new Error("DATABASE: the seed left no shifts to take employees from");
  const pumps = q(
    "SELECT p.id, p.station_id FROM pump p WHERE p.organization_id = :org ORDER BY p.station_id, p.position",
  ).map(([pumpId, stationId]) => ({ id: pumpId, station: stationId, nozzles: [] }));
  const byPump = new Map(pumps.map((p) => [p.id, p]));
  for (const [nozzleId, pumpId, tankId, fuel, position] of q(
    "SELECT n.id, n.pump_id, n.tank_id, t.fuel_type, n.position FROM nozzle n " +
      "JOIN tank t ON t.id = n.tank_id WHERE n.organization_id = :org ORDER BY n.pump_id, n.position",
  ))
    byPump.get(pumpId)?.nozzles.push({ id: nozzleId, tank: tankId, fuel, position: Number(position), index: 0 });
  const prices = new Map(); // fuel type -> earliest price of the organization
  for (const [fuel, price] of q(
    "SELECT fuel_type, price_per_liter FROM fuel_price WHERE organization_id = :org ORDER BY effective_from DESC",
  ))
    prices.set(fuel, Number(price));
  const [[first, priceFrom]] = q(
    "SELECT (SELECT MIN(opened_at) FROM shift WHERE organization_id = :org), " +
      "(SELECT MIN(effective_from) FROM fuel_price WHERE organization_id = :org)",
  );
  const [[total]] = q("SELECT COUNT(*) FROM shift WHERE organization_id = :org");
  return {
    id,
    stations,
    employees,
    pumps: pumps.filter((p) => p.nozzles.length),
    prices,
    firstShift: first ? Date.parse(first) : Date.now(),
    priceFrom: priceFrom ?? instant(Date.now() - 90 * day),
    shifts: Number(total),
  };
}

// --- what is added ---------------------------------------------------------------

const stationNames = [
  "Station Deïdo", "Station Mvan", "Station Bonamoussadi", "Station Biyem-Assi",
  "Station Ndokoti", "Station Mokolo", "Station Logbessou", "Station Nkolbisson",
  "Station Bépanda", "Station Essos", "Station Makepe", "Station Emana",
];
const tankPlan = [
  { fuel: "essence", capacity: 40000000 },
  { fuel: "diesel", capacity: 50000000 },
  { fuel: "super", capacity: 20000000 },
];
const fallbackPrices = { essence: 840, diesel: 828, super: 895 };

function addStations(org, count, out) {
  const now = instant(Date.now());
  const added = [];
  for (let k = 0; k < count; k++) {
    const stationId = newId();
    const name = stationNames[k % stationNames.length] + (k >= stationNames.length ? ` ${k + 1}` : "");
    out.station.add([stationId, org.id, name, `Quartier ${name.slice(8)}, Douala`, null, null, 1, now, now]);
    const tanks = tankPlan.slice(0, k % 3 === 2 ? 2 : 3).map((t, position) => {
      const tankId = newId();
      const volume = Math.floor((t.capacity * between(30, 80)) / 100);
      const tank = { id: tankId, fuel: t.fuel, capacity: t.capacity, volume };
      out.tank.add([tankId, org.id, stationId, t.fuel, t.capacity, volume, position + 1, now]);
      const price = org.prices.get(t.fuel) ?? fallbackPrices[t.fuel];
      out.price.add([newId(), org.id, stationId, t.fuel, price, org.priceFrom, null, null, now]);
      return tank;
    });
    const pumpCount = 2 + (k % 3); // 2, 3 or 4 pumps
    for (let p = 0; p < pumpCount; p++) {
      const pump = { id: newId(), station: stationId, nozzles: [] };
      out.pump.add([pump.id, org.id, stationId, `Pompe ${p + 1}`, p + 1, now]);
      tanks.forEach((tank, position) => {
        const nozzle = {
          id: newId(), tank: tank.id, fuel: tank.fuel, position: position + 1, index: between(1000, 90000) * 1000,
        };
        pump.nozzles.push(nozzle);
      });
      added.push(pump);
    }
    added.tanks = (added.tanks ?? []).concat(tanks);
  }
  return added;
}

// One closed shift on a pump from `opened` to `closed`; moves the nozzles' meters.
function addShift(org, pump, opened, closed, out, quiet) {
  const shiftId = newId();
  const employee = org.employees[between(0, org.employees.length - 1)];
  let volume = 0;
  let revenue = 0;
  pump.nozzles.forEach((nozzle) => {
    const sold = quiet ? 0 : between(0, 900) * 1000 + between(0, 999) * 10;
    const price = org.prices.get(nozzle.fuel) ?? fallbackPrices[nozzle.fuel] ?? 800;
    const amount = revenueOf(sold, price);
    out.reading.add([
      newId(), org.id, shiftId, nozzle.id, nozzle.tank, nozzle.position, nozzle.fuel,
      nozzle.index, nozzle.index + sold, sold, price, amount,
    ]);
    nozzle.index += sold;
    volume += sold;
    revenue += amount;
    nozzle.drawn = (nozzle.drawn ?? 0) + sold;
  });
  const mobile = Math.floor((revenue * between(10, 35)) / 100);
  const card = Math.floor((revenue * between(0, 8)) / 100);
  const expected = revenue - mobile - card;
  const variance = random() < 0.1 ? between(-3000, 2000) : between(-100, 100);
  out.shift.add([
    shiftId, org.id, pump.station, pump.id, volume === 0 ? "closed_zero_sales" : "closed",
    instant(opened), employee, employee, instant(closed), employee, volume, revenue,
    expected + variance, mobile, card, 0, expected, variance, null, 0, null, null, null,
  ]);
}

// A day shift from about 06:00 and a night shift from about 18:00 UTC.
function shiftTimes(dayStart, half) {
  const opened = dayStart + (half ? 18 : 6) * hour + between(0, 20) * 60 * 1000;
  return [opened, opened + 12 * hour - between(0, 25) * 60 * 1000];
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const db = client(options.database);
  const org = readOrganization(db);
  const out = {
    station: new inserts("station", [
      "id", "organization_id", "name", "location", "phone", "gps_coordinates", "is_active", "created_at", "updated_at",
    ]),
    tank: new inserts("tank", [
      "id", "organization_id", "station_id", "fuel_type", "capacity_ml", "current_volume_ml", "position", "created_at",
    ]),
    price: new inserts("fuel_price", [
      "id", "organization_id", "station_id", "fuel_type", "price_per_liter", "effective_from", "effective_until",
      "created_by", "created_at",
    ]),
    pump: new inserts("pump", ["id", "organization_id", "station_id", "label", "position", "created_at"]),
    nozzle: new inserts("nozzle", [
      "id", "organization_id", "station_id", "pump_id", "tank_id", "current_index_ml", "position", "created_at",
    ]),
    shift: new inserts("shift", shiftColumns),
    reading: new inserts("shift_reading", readingColumns),
  };

  // 1. New stations with `days` days of recent shifts.
  const newStations = Math.max(0, options.stations - org.stations.length);
  const newPumps = addStations(org, newStations, out);
  const today = Math.floor(Date.now() / day) * day;
  for (let d = options.days; d >= 1; d--)
    for (const half of [0, 1])
      for (const pump of newPumps) {
        const [opened, closed] = shiftTimes(today - d * day, half);
        addShift(org, pump, opened, closed, out, random() < 0.015);
      }
  const now = instant(Date.now());
  for (const pump of newPumps)
    for (const nozzle of pump.nozzles)
      out.nozzle.add([nozzle.id, org.id, pump.station, pump.id, nozzle.tank, nozzle.index, nozzle.position, now]);

  // 2. Older history over every pump, ending before the first shift there is.
  const pumps = org.pumps.concat(newPumps);
  const recent = out.shift.count;
  const older = Math.max(0, options.shifts - org.shifts - recent);
  const oldest = Math.min(org.firstShift, today - options.days * day);
  const perDay = pumps.length * 2;
  const history = pumps.map((p) => ({ ...p, nozzles: p.nozzles.map((n) => ({ ...n, index: between(0, 5000) * 1000 })) }));
  const days = Math.ceil(older / perDay);
  const firstDay = Math.floor(oldest / day) * day - (days + 1) * day;
  let left = older;
  for (let d = 0; left > 0; d++)
    for (const half of [0, 1])
      for (const pump of history) {
        if (left === 0) break;
        const [opened, closed] = shiftTimes(firstDay + d * day, half);
        addShift(org, pump, opened, closed, out, random() < 0.02);
        left--;
      }

  for (const table of Object.values(out)) table.flush();
  const chunks = ["BEGIN;\n"];
  for (const name of ["station", "tank", "price", "pump", "nozzle", "shift", "reading"]) chunks.push(...out[name].chunks);
  // Tanks of the new stations end where their shifts left them.
  for (const tank of newPumps.tanks ?? []) {
    const drawn = newPumps
      .flatMap((p) => p.nozzles)
      .filter((n) => n.tank === tank.id)
      .reduce((sum, n) => sum + (n.drawn ?? 0), 0);
    const left = Math.max(tank.capacity / 10, tank.volume - (drawn % tank.volume));
    chunks.push(`UPDATE tank SET current_volume_ml = ${Math.floor(left)} WHERE id = ${literal(tank.id)};\n`);
  }
  chunks.push("COMMIT;\n");
  // PostgreSQL's autovacuum would vacuum and analyze the new rows within a
  // minute or two; do it now, so that a measurement neither races it nor sees
  // plans and heap visits from before it. SQLite is left without statistics,
  // as the server leaves it.
  if (options.database.startsWith("postgresql")) chunks.push("VACUUM ANALYZE;\n");

  const started = Date.now();
  await db.run(chunks);
  const [[total]] = db.query(`SELECT COUNT(*) FROM shift WHERE organization_id = ${literal(org.id)}`);
  const [[stations]] = db.query(`SELECT COUNT(*) FROM station WHERE organization_id = ${literal(org.id)}`);
  console.log(
    `seed_shifts: +${newStations} stations, +${recent} recent and +${older} older shifts, ` +
      `+${out.reading.count} readings in ${((Date.now() - started) / 1000).toFixed(1)} s; ` +
      `the organization now has ${stations} stations and ${total} shifts`,
  );
}

main().catch((error) => {
  console.error(`seed_shifts: ${error.message}`);
  process.exit(1);
});
