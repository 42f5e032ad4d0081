// The shift report as CSV and PDF, against the real server on each storage
// backend: a known set of shifts gives a known file.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import { backends, call, runSql, signedIn, startServer } from "./harness.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const expectedCsv = readFileSync(path.join(here, "fixtures/shift-report.csv"));
const january = { dateFrom: "2020-01-01T00:00:00.000Z", dateTo: "2020-01-31T23:59:59.000Z" };

// Typographic spaces (narrow no-break between digit groups, no-break before
// units) read as plain blanks, runs of blanks as one.
const plain = (text) => text.replace(/[\u202f\u00a0]/g, " ").replace(/[ \t]+/g, " ");

// The fields of the last record of an RFC 4180 text.
function lastRecord(csv) {
  const records = csv.split("\r\n").filter((r) => r !== "");
  const fields = [];
  let field = "";
  let quoted = false;
  const line = records.at(-1);
  for (let i = 0; i < line.length; i++) {
    const c = line[i];
    if (quoted && c === '"' && line[i + 1] === '"') {
      field += '"';
      i++;
    } else if (c === '"') {
      quoted = !quoted;
    } else if (c === "," && !quoted) {
      fields.push(field);
      field = "";
    } else {
      field += c;
    }
  }
  fields.push(field);
  return fields;
}

function pdfText(base64) {
  const folder = mkdtempSync(path.join(tmpdir(), "tankora-report-"));
  try {
    const file = path.join(folder, "report.pdf");
    writeFileSync(file, Buffer.from(base64, "base64"));
    const pages = Number(execFileSync("pdfinfo", [file], { encoding: "utf8" }).match(/^Pages:\s+(\d+)/m)[1]);
    return { text: execFileSync("pdftotext", ["-layout", file, "-"], { encoding: "utf8" }), pages };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

for (const backend of backends()) {
  describe(`shift report on ${backend}`, () => {
    let server;
    const who = {};
    const q = (role, pathName, input) => call(server.origin, "query", pathName, input, who[role].token);
    const m = (role, pathName, input) => call(server.origin, "mutation", pathName, input, who[role].token);

    before(async () => {
      server = await startServer({ backend });
      for (const role of ["proprietor", "regional_manager", "station_manager", "shift_supervisor", "accountant", "pompist", "cashier", "inventory_manager"])
        who[role] = await signedIn(server, role);
      const regionalId = (await call(server.origin, "query", "me.get", undefined, who.regional_manager.token)).userId;

      // Three shifts at a station of their own, moved into January 2020 where
      // the demo history has none.
      const station = await m("proprietor", "station.create", {
        name: "Station Témoin",
        location: "Bonapriso, Douala",
        tanks: [
          { fuelType: "essence", capacity: 30000 },
          { fuelType: "diesel", capacity: 40000 },
        ],
        pumps: [
          { label: "Pompe A", nozzles: [{ tankIndex: 0 }, { tankIndex: 1 }] },
          { label: "Pompe B", nozzles: [{ tankIndex: 0 }] },
        ],
        fuelPrices: [
          { fuelType: "essence", pricePerLiter: 650 },
          { fuelType: "diesel", pricePerLiter: 600 },
        ],
      });
      const [pumpA, pumpB] = station.pumps;
      const readings = (pump, values, key) => pump.nozzles.map((n, i) => ({ nozzleId: n.id, [key]: values[i] }));
      const first = await m("proprietor", "shift.open", { pumpId: pumpA.id, nozzleReadings: readings(pumpA, [1000, 2000], "startIndex") });
      await m("proprietor", "shift.close", {
        shiftId: first.id,
        nozzleReadings: readings(pumpA, [1100.5, 2050], "endIndex"),
        countedCash: 80000,
        mobileMoneyAmount: 15000,
      });
      const idle = await m("proprietor", "shift.open", {
        pumpId: pumpB.id,
        employeeId: regionalId,
        nozzleReadings: readings(pumpB, [500], "startIndex"),
      });
      await m("proprietor", "shift.close", { shiftId: idle.id, nozzleReadings: readings(pumpB, [500], "endIndex"), countedCash: 0 });
      const third = await m("proprietor", "shift.open", { pumpId: pumpA.id, nozzleReadings: readings(pumpA, [1100.5, 2050], "startIndex") });
      await m("proprietor", "shift.close", {
        shiftId: third.id,
        nozzleReadings: readings(pumpA, [1300, 2100.25], "endIndex"),
        countedCash: 150000,
        cardAmount: 10000,
      });
      await m("proprietor", "shift.correct", {
        shiftId: third.id,
        nozzleReadings: readings(pumpA, [1290, 2100.25], "correctedEndIndex"),
        reason: "Index essence mal relevé",
      });
      for (const [shift, from, to] of [
        [first, "2020-01-06T06:00:00.000Z", "2020-01-06T18:00:00.000Z"],
        [idle, "2020-01-06T07:00:00.000Z", "2020-01-06T19:30:00.000Z"],
        [third, "2020-01-07T06:00:00.000Z", "2020-01-07T18:00:00.000Z"],
      ])
        runSql(server.database, `UPDATE shift SET opened_at = '${from}', closed_at = '${to}' WHERE id = '${shift.id}'`);
    });
    after(() => server?.stop());

    test("the CSV of a known set of shifts is the expected file, byte for byte", async () => {
      for (const format of [undefined, "csv"]) {
        const report = await q("proprietor", "report.shiftReport", { ...january, ...(format ? { format } : {}) });
        assert.equal(report.format, "csv");
        assert.equal(report.filename, "rapport-des-quarts_2020-01-01_2020-01-31.csv");
        assert.deepEqual(Buffer.from(report.data, "utf8"), expectedCsv, `format ${format}`);
      }
      // The accountant reads the whole organization too.
      assert.equal((await q("accountant", "report.shiftReport", january)).data, expectedCsv.toString("utf8"));
    });

    test("the PDF parses and holds the same totals as the CSV", async () => {
      const csv = (await q("proprietor", "report.shiftReport", january)).data;
      const report = await q("proprietor", "report.shiftReport", { ...january, format: "pdf" });
      assert.equal(report.format, "pdf");
      assert.equal(report.filename, "rapport-des-quarts_2020-01-01_2020-01-31.pdf");
      assert.ok(Buffer.from(report.data, "base64").subarray(0, 5).equals(Buffer.from("%PDF-")));
      const { text, pages } = pdfText(report.data);
      assert.ok(pages >= 1);
      const content = plain(text);
      const totals = lastRecord(csv);
      assert.equal(totals[0], "Total");
      for (const figure of totals.slice(7)) assert.ok(content.includes(plain(figure)), `PDF holds ${plain(figure)}`);
      for (const expected of [
        "Rapport des quarts",
        "Tankora Démo Énergies",
        "01/01/2020 – 31/01/2020",
        "Station Témoin",
        "Awa Ndiaye",
        "Jean-Paul Mbarga",
        "Fermé (corrigé)",
        "Par opérateur",
        "Par carburant",
        "Page 1 / ",
      ])
        assert.ok(content.includes(expected), `PDF holds ${expected}`);
      // The fuel table: 290 L of essence (100.5 + 189.5 once corrected) and 100.25 L of diesel.
      assert.ok(content.includes("290,00 L"), "essence litres");
      assert.ok(content.includes("100,25 L"), "diesel litres");
    });

    test("a period without shifts gives no data and still names the file", async () => {
      for (const format of ["pdf", "csv"]) {
        const report = await q("proprietor", "report.shiftReport", {
          dateFrom: "2019-01-01T00:00:00Z",
          dateTo: "2019-01-31T23:59:59Z",
          format,
        });
        assert.deepEqual(report, { data: "", filename: `rapport-des-quarts_2019-01-01_2019-01-31.${format}`, format });
      }
      // Station-bound readers see only their stations' shifts.
      for (const role of ["station_manager", "shift_supervisor"])
        assert.equal((await q(role, "report.shiftReport", january)).data, "", role);
    });

    test("the report follows the organization's language", async () => {
      runSql(server.database, "UPDATE organization SET language = 'en' WHERE slug = 'tankora-demo'");
      try {
        const report = await q("proprietor", "report.shiftReport", january);
        assert.equal(report.filename, "shift-report_2020-01-01_2020-01-31.csv");
        const lines = report.data.split("\r\n");
        assert.equal(lines[0], "Start (UTC),End (UTC),Station,Pump,Operator,Status,Fuels,Liters,Revenue,Variance");
        assert.equal(
          lines[3],
          '"01/07/2020, 06:00 AM","01/07/2020, 06:00 PM",Station Témoin,Pompe A,Awa Ndiaye,Closed (corrected),"essence, diesel",239.75 L,"153,325 FCFA","6,675 FCFA"',
        );
        assert.equal(lines[4], 'Total,,,,,,,390.25 L,"248,650 FCFA","6,350 FCFA"');
        const pdf = pdfText((await q("proprietor", "report.shiftReport", { ...january, format: "pdf" })).data);
        assert.ok(plain(pdf.text).includes("Shift Report"));
      } finally {
        runSql(server.database, "UPDATE organization SET language = 'fr' WHERE slug = 'tankora-demo'");
      }
    });

    test("the period and format are checked, and attendants may not export", async () => {
      const refusals = [
        [{ dateTo: january.dateTo }, "dateFrom: is required"],
        [{ dateFrom: "2020-02-01T00:00:00Z", dateTo: "2020-01-01T00:00:00Z" }, "dateTo: must not be before dateFrom"],
        [{ dateFrom: "yesterday", dateTo: january.dateTo }, "dateFrom: must be a date and time (ISO 8601)"],
        [{ ...january, format: "xlsx" }, "format: must be one of csv, pdf"],
      ];
      for (const [input, message] of refusals)
        await assert.rejects(q("proprietor", "report.shiftReport", input), { code: "BAD_REQUEST", message });
      for (const role of ["pompist", "cashier", "inventory_manager"])
        await assert.rejects(q(role, "report.shiftReport", january), { code: "FORBIDDEN" }, role);
    });
  });
}
