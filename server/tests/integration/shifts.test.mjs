// Shifts from the field staff's opening to a manager's correction, the
// discrepancies found on the way, and who may see what, against the real
// server on each storage backend.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { backends, call, signedIn, startServer, runSql } from "./harness.mjs";
import { makeOutsider, sqlRows, sqlValue } from "./fixtures/helpers.mjs";

const litres = (ml) => ml / 1000;

for (const backend of backends()) {
  describe(`shifts on ${backend}`, () => {
    let server;
    const who = {};
    const q = (role, path, input) => call(server.origin, "query", path, input, who[role].token);
    const m = (role, path, input) => call(server.origin, "mutation", path, input, who[role].token);

    // A station of two tanks holding 20,000 L each, "Pompe A" with an essence
    // and a diesel nozzle and "Pompe B" with one essence nozzle.
    async function station(name, prices = { essence: 650, diesel: 600 }) {
      const made = await m("proprietor", "station.create", {
        name,
        location: "Akwa Nord, Douala",
        tanks: [
          { fuelType: "essence", capacity: 30000 },
          { fuelType: "diesel", capacity: 40000 },
        ],
        pumps: [
          { label: "Pompe A", nozzles: [{ tankIndex: 0 }, { tankIndex: 1 }] },
          { label: "Pompe B", nozzles: [{ tankIndex: 0 }] },
        ],
        fuelPrices: Object.entries(prices).map(([fuelType, pricePerLiter]) => ({ fuelType, pricePerLiter })),
      });
      runSql(server.database, `UPDATE tank SET current_volume_ml = 20000000 WHERE station_id = '${made.id}'`);
      return made;
    }
    const open = (role, pump, starts, extra = {}) =>
      m(role, "shift.open", {
        pumpId: pump.id,
        nozzleReadings: pump.nozzles.map((n, i) => ({ nozzleId: n.id, startIndex: starts[i] })),
        ...extra,
      });
    const close = (role, shift, ends, extra = { countedCash: 0 }) =>
      m(role, "shift.close", {
        shiftId: shift.id,
        nozzleReadings: shift.nozzleReadings.map((r, i) => ({ nozzleId: r.nozzleId, endIndex: ends[i] })),
        ...extra,
      });
    const tankVolumes = async (stationId) =>
      (await q("proprietor", "station.getById", { id: stationId })).tanks.map((t) => t.currentVolume);

    before(async () => {
      server = await startServer({ backend });
      for (const role of [
        "proprietor",
        "regional_manager",
        "station_manager",
        "shift_supervisor",
        "cashier",
        "pompist",
        "accountant",
        "inventory_manager",
      ]) {
        who[role] = await signedIn(server, role);
        who[role].userId = (await call(server.origin, "query", "me.get", undefined, who[role].token)).userId;
      }
    });
    after(() => server?.stop());

    test("closing computes litres, revenue, expected cash and variance exactly", async () => {
      const s = await station("Station Calcul");
      const pump = s.pumps[0];
      // Each case starts where the previous one ended; volumes in millilitres.
      const cases = [
        {
          name: "mixed payments, short by 100 FCFA",
          sold: [120500, 80250],
          pay: { countedCash: 85900, mobileMoneyAmount: 30000, cardAmount: 10000, otherPaymentAmount: 475 },
          readings: [
            [120.5, 650, 78325],
            [80.25, 600, 48150],
          ],
          totals: { totalLitersSold: 200.75, totalRevenue: 126475, expectedCash: 86000, cashVariance: -100, status: "closed" },
        },
        {
          name: "half a franc rounds up, 1.8 rounds to 2",
          sold: [10, 3],
          pay: { countedCash: 9 },
          readings: [
            [0.01, 650, 7],
            [0.003, 600, 2],
          ],
          totals: { totalLitersSold: 0.013, totalRevenue: 9, expectedCash: 9, cashVariance: 0, status: "closed" },
        },
        {
          name: "nothing sold",
          sold: [0, 0],
          pay: { countedCash: 0 },
          readings: [
            [0, 650, 0],
            [0, 600, 0],
          ],
          totals: { totalLitersSold: 0, totalRevenue: 0, expectedCash: 0, cashVariance: 0, status: "closed_zero_sales" },
        },
        {
          name: "a surplus, all non-cash amounts absent",
          sold: [10000, 0],
          pay: { countedCash: 7000 },
          readings: [
            [10, 650, 6500],
            [0, 600, 0],
          ],
          totals: { totalLitersSold: 10, totalRevenue: 6500, expectedCash: 6500, cashVariance: 500, status: "closed" },
        },
        {
          name: "opened before a price change: the price at the start",
          sold: [100000, 100000],
          whileOpen: async () => {
            await m("proprietor", "fuelPrice.update", { stationId: s.id, fuelType: "essence", pricePerLiter: 700 });
            await m("proprietor", "fuelPrice.update", { stationId: s.id, fuelType: "diesel", pricePerLiter: 650 });
          },
          pay: { countedCash: 100000, mobileMoneyAmount: 25000 },
          readings: [
            [100, 650, 65000],
            [100, 600, 60000],
          ],
          totals: { totalLitersSold: 200, totalRevenue: 125000, expectedCash: 100000, cashVariance: 0, status: "closed" },
        },
        {
          name: "opened after the price change: the new price",
          sold: [100000, 100000],
          pay: { countedCash: 135000 },
          readings: [
            [100, 700, 70000],
            [100, 650, 65000],
          ],
          totals: { totalLitersSold: 200, totalRevenue: 135000, expectedCash: 135000, cashVariance: 0, status: "closed" },
        },
      ];
      let index = [0, 0];
      const drawn = [0, 0];
      for (const c of cases) {
        const opened = await open("proprietor", pump, index.map(litres));
        assert.equal(opened.status, "open", c.name);
        assert.deepEqual(
          opened.nozzleReadings.map((r) => [r.endIndex, r.litersSold, r.revenue]),
          [
            [null, null, null],
            [null, null, null],
          ],
          c.name,
        );
        if (c.whileOpen) await c.whileOpen();
        const ends = index.map((start, i) => start + c.sold[i]);
        const closed = await close("proprietor", opened, ends.map(litres), c.pay);
        assert.deepEqual(
          closed.nozzleReadings.map((r) => [r.fuelType, r.startIndex, r.endIndex, r.litersSold, r.pricePerLiter, r.revenue]),
          c.readings.map(([sold, price, revenue], i) => [
            i === 0 ? "essence" : "diesel",
            litres(index[i]),
            litres(ends[i]),
            sold,
            price,
            revenue,
          ]),
          c.name,
        );
        const { totalLitersSold, totalRevenue, expectedCash, cashVariance, status } = closed;
        assert.deepEqual({ totalLitersSold, totalRevenue, expectedCash, cashVariance, status }, c.totals, c.name);
        assert.equal(closed.countedCash, c.pay.countedCash, c.name);
        assert.equal(closed.mobileMoneyAmount, c.pay.mobileMoneyAmount ?? 0, c.name);
        assert.ok(closed.endedAt >= closed.startedAt, c.name);
        assert.deepEqual(closed.volumeDiscrepancies, [], c.name);
        c.sold.forEach((v, i) => (drawn[i] += v));
        index = ends;
      }
      // Tanks went down by what was drawn; nozzles stand at their last end index.
      assert.deepEqual(await tankVolumes(s.id), [litres(20000000 - drawn[0]), litres(20000000 - drawn[1])]);
      const detail = await q("proprietor", "station.getById", { id: s.id });
      assert.deepEqual(
        detail.pumps[0].nozzles.map((n) => n.currentIndex),
        index.map(litres),
      );
      assert.equal(
        sqlValue(server.database, `SELECT COUNT(*) FROM discrepancy WHERE station_id = '${s.id}'`),
        "0",
        "no variance beyond 500 FCFA, no gap",
      );
    });

    test("a start index 51 litres above the last end index is a gap, 50 litres is not", async () => {
      const s = await station("Station Écart");
      const pump = s.pumps[1];
      const nozzleId = pump.nozzles[0].id;
      runSql(server.database, `UPDATE nozzle SET current_index_ml = 1000000 WHERE id = '${nozzleId}'`);
      // [last end index, start index, gap expected]
      const cases = [
        [1000, 1051, 51],
        [1100, 1150, null],
        [1200, 1250.5, 50.5],
      ];
      const gapIds = [];
      let last = 1000;
      for (const [end, start, gap] of cases) {
        if (end !== last) {
          const previous = await open("proprietor", pump, [last]);
          await close("proprietor", previous, [end]);
        }
        const shift = await open("proprietor", pump, [start]);
        if (gap === null) {
          assert.deepEqual(shift.gapDiscrepancies, [], `${start} after ${end}`);
        } else {
          assert.equal(shift.gapDiscrepancies.length, 1, `${start} after ${end}`);
          const [found] = shift.gapDiscrepancies;
          assert.deepEqual(
            { ...found, id: undefined },
            { id: undefined, nozzleId, status: "pending", expectedIndex: end, actualIndex: start, gapLiters: gap },
          );
          gapIds.push(found.id);
          assert.deepEqual(shift.nozzleReadings[0].startIndex, start);
        }
        await close("proprietor", shift, [start + 10]);
        last = start + 10;
      }

      // The managers over the station are told; the manager of another station is not.
      const links = async (role) =>
        (await q(role, "notification.list", { limit: 100 })).items
          .filter((n) => n.type === "discrepancy_pending")
          .map((n) => n.link);
      for (const role of ["proprietor", "regional_manager"]) {
        const mine = await links(role);
        for (const id of gapIds) assert.ok(mine.includes(`/dashboard/discrepancies/${id}`), `${role} told of ${id}`);
      }
      const elsewhere = await links("station_manager");
      for (const id of gapIds) assert.ok(!elsewhere.includes(`/dashboard/discrepancies/${id}`));
      const [notice] = (await q("regional_manager", "notification.list", { limit: 100 })).items.filter(
        (n) => n.link === `/dashboard/discrepancies/${gapIds[0]}`,
      );
      assert.equal(notice.title, "Écart d'index détecté");
      assert.match(notice.body, /^Station Écart · Pompe B : l'index de départ \(essence\) dépasse de 51,00\u00a0L/);

      // Below the last end index is refused, naming the field.
      await assert.rejects(open("proprietor", pump, [last - 0.001]), {
        code: "BAD_REQUEST",
        message: `nozzleReadings[0].startIndex: must not be below the nozzle's last end index (${last} litres)`,
      });
    });

    test("dips that disagree with the meters by more than 50 L, and cash beyond the tolerance, are discrepancies", async () => {
      const s = await station("Station Jauge");
      const pump = s.pumps[0];
      const [essence, diesel] = s.tanks;
      // [dip difference essence, dip difference diesel, cash variance, volume discrepancies, monetary]
      const cases = [
        [-80, -50, -501, [["essence", -80]], 1],
        [50.5, 0, -500, [["essence", 50.5]], 0],
        [0, 51, 501, [["diesel", 51]], 1],
      ];
      let index = [0, 0];
      for (const [dEssence, dDiesel, variance, volumes, monetary] of cases) {
        const name = `${dEssence} L, ${dDiesel} L, ${variance} FCFA`;
        const shift = await open("proprietor", pump, index);
        const ends = [index[0] + 300, index[1] + 100];
        const closed = await close("proprietor", shift, ends, {
          countedCash: 300 * 650 + 100 * 600 + variance,
          tankDips: [
            { tankId: essence.id, openingVolume: 15000, closingVolume: 15000 - 300 + dEssence },
            { tankId: diesel.id, openingVolume: 12000, closingVolume: 12000 - 100 + dDiesel },
          ],
        });
        assert.deepEqual(
          closed.volumeDiscrepancies.map((v) => [v.fuelType, v.difference]),
          volumes,
          name,
        );
        for (const v of closed.volumeDiscrepancies) {
          const opening = v.fuelType === "essence" ? 15000 : 12000;
          const sold = v.fuelType === "essence" ? 300 : 100;
          assert.deepEqual([v.expectedVolume, v.actualVolume, v.status], [opening - sold, opening - sold + v.difference, "pending"], name);
        }
        assert.equal(closed.cashVariance, variance, name);
        assert.equal(
          sqlValue(
            server.database,
            `SELECT COUNT(*) FROM discrepancy WHERE shift_id = '${shift.id}' AND type = 'monetary' AND difference = ${variance} AND unit = 'FCFA'`,
          ),
          String(monetary),
          name,
        );
        index = ends;
      }

      // A dip must be of a tank the shift drew from, once, within its capacity.
      const other = await station("Station Jauge Bis");
      const shift = await open("proprietor", pump, index);
      const refusals = [
        [[{ tankId: other.tanks[0].id, openingVolume: 10, closingVolume: 10 }], "tankDips[0].tankId: is not a tank this shift's nozzles draw from"],
        [
          [
            { tankId: essence.id, openingVolume: 10, closingVolume: 10 },
            { tankId: essence.id, openingVolume: 10, closingVolume: 10 },
          ],
          "tankDips[1].tankId: is given twice",
        ],
        [[{ tankId: essence.id, openingVolume: 30000.001, closingVolume: 10 }], "tankDips[0].openingVolume: must be at most the tank's capacity (30000 litres)"],
        [[{ tankId: essence.id, openingVolume: 10 }], "tankDips[0].closingVolume: is required"],
      ];
      for (const [tankDips, message] of refusals)
        await assert.rejects(close("proprietor", shift, index, { countedCash: 0, tankDips }), { code: "BAD_REQUEST", message });
      assert.equal((await q("proprietor", "shift.getById", { id: shift.id })).status, "open", "refusals changed nothing");
    });

    test("a correction recomputes the shift, moves the tanks by the difference, and happens once", async () => {
      const s = await station("Station Correction");
      const pump = s.pumps[0];
      const shift = await open("proprietor", pump, [0, 0]);
      await close("proprietor", shift, [100, 50], { countedCash: 95000 });
      assert.deepEqual(await tankVolumes(s.id), [19900, 19950]);

      await assert.rejects(
        m("shift_supervisor", "shift.correct", {
          shiftId: shift.id,
          nozzleReadings: [
            { nozzleId: pump.nozzles[0].id, correctedEndIndex: 80 },
            { nozzleId: pump.nozzles[1].id, correctedEndIndex: 50 },
          ],
          reason: "Index mal relevé",
        }),
        { code: "FORBIDDEN" },
      );
      for (const [input, message] of [
        [{ nozzleReadings: [{ nozzleId: pump.nozzles[0].id, correctedEndIndex: 80 }], reason: "x" }, `nozzleReadings: a reading is missing for nozzle ${pump.nozzles[1].id}`],
        [
          {
            nozzleReadings: [
              { nozzleId: pump.nozzles[0].id, correctedEndIndex: -1 },
              { nozzleId: pump.nozzles[1].id, correctedEndIndex: 50 },
            ],
            reason: "x",
          },
          "nozzleReadings[0].correctedEndIndex: must be at least 0",
        ],
        [
          {
            nozzleReadings: [
              { nozzleId: pump.nozzles[1].id, correctedEndIndex: 50 },
              { nozzleId: pump.nozzles[0].id, correctedEndIndex: null },
            ],
            reason: "x",
          },
          "nozzleReadings[1].correctedEndIndex: is required",
        ],
        [
          {
            nozzleReadings: [
              { nozzleId: pump.nozzles[0].id, correctedEndIndex: 80 },
              { nozzleId: pump.nozzles[1].id, correctedEndIndex: 50 },
            ],
            reason: "   ",
          },
          "reason: must not be empty",
        ],
      ]) {
        await assert.rejects(m("regional_manager", "shift.correct", { shiftId: shift.id, ...input }), { code: "BAD_REQUEST", message });
      }
      // The station manager of Akwa does not see this station at all.
      await assert.rejects(
        m("station_manager", "shift.correct", {
          shiftId: shift.id,
          nozzleReadings: [
            { nozzleId: pump.nozzles[0].id, correctedEndIndex: 80 },
            { nozzleId: pump.nozzles[1].id, correctedEndIndex: 50 },
          ],
          reason: "Index mal relevé",
        }),
        { code: "NOT_FOUND" },
      );

      const corrected = await m("regional_manager", "shift.correct", {
        shiftId: shift.id,
        nozzleReadings: [
          { nozzleId: pump.nozzles[1].id, correctedEndIndex: 50 },
          { nozzleId: pump.nozzles[0].id, correctedEndIndex: 80 },
        ],
        reason: "Index de fin mal relevé par le pompiste",
      });
      assert.equal(corrected.isCorrected, true);
      assert.equal(corrected.correctionNote, "Index de fin mal relevé par le pompiste");
      assert.deepEqual(
        corrected.nozzleReadings.map((r) => [r.endIndex, r.litersSold, r.revenue]),
        [
          [80, 80, 52000],
          [50, 50, 30000],
        ],
      );
      assert.deepEqual(
        [corrected.totalLitersSold, corrected.totalRevenue, corrected.expectedCash, corrected.countedCash, corrected.cashVariance],
        [130, 82000, 82000, 95000, 13000],
      );
      assert.deepEqual(await tankVolumes(s.id), [19920, 19950], "20 L fewer drawn from essence");
      const nozzles = (await q("proprietor", "station.getById", { id: s.id })).pumps[0].nozzles;
      assert.deepEqual(
        nozzles.map((n) => n.currentIndex),
        [80, 50],
      );
      assert.equal(
        sqlValue(server.database, `SELECT COUNT(*) FROM audit_entry WHERE action = 'shift.correct' AND entity_id = '${shift.id}'`),
        "1",
      );

      const again = {
        shiftId: shift.id,
        nozzleReadings: [
          { nozzleId: pump.nozzles[0].id, correctedEndIndex: 90 },
          { nozzleId: pump.nozzles[1].id, correctedEndIndex: 50 },
        ],
        reason: "Encore",
      };
      await assert.rejects(m("proprietor", "shift.correct", again), {
        code: "PRECONDITION_FAILED",
        message: "This shift has already been corrected",
      });

      const running = await open("proprietor", pump, [80, 50]);
      const onRunning = {
        shiftId: running.id,
        nozzleReadings: [
          { nozzleId: pump.nozzles[0].id, correctedEndIndex: 90 },
          { nozzleId: pump.nozzles[1].id, correctedEndIndex: 60 },
        ],
        reason: "Trop tôt",
      };
      await assert.rejects(m("proprietor", "shift.correct", onRunning), {
        code: "PRECONDITION_FAILED",
        message: "This shift is still open; only a closed shift can be corrected",
      });
      await close("proprietor", running, [90, 60], { countedCash: 12500 });
      await assert.rejects(
        m("proprietor", "shift.correct", {
          ...onRunning,
          nozzleReadings: [
            { nozzleId: pump.nozzles[0].id, correctedEndIndex: 79.999 },
            { nozzleId: pump.nozzles[1].id, correctedEndIndex: 60 },
          ],
        }),
        { code: "BAD_REQUEST", message: "nozzleReadings[0].correctedEndIndex: must not be below the start index (80 litres)" },
      );

      // The 48-hour window, counted from the end of the shift.
      const later = [];
      for (const hoursAgo of [49, 47]) {
        const worked = await open("proprietor", pump, [90 + later.length * 10, 60]);
        await close("proprietor", worked, [100 + later.length * 10, 60], { countedCash: 6500 });
        const endedAt = new Date(Date.now() - hoursAgo * 3600 * 1000).toISOString();
        runSql(server.database, `UPDATE shift SET closed_at = '${endedAt}' WHERE id = '${worked.id}'`);
        later.push([hoursAgo, worked]);
      }
      for (const [hoursAgo, worked] of later) {
        const attempt = m("proprietor", "shift.correct", {
          shiftId: worked.id,
          nozzleReadings: worked.nozzleReadings.map((r) => ({ nozzleId: r.nozzleId, correctedEndIndex: r.startIndex })),
          reason: `Ended ${hoursAgo} hours ago`,
        });
        if (hoursAgo > 48) {
          await assert.rejects(attempt, {
            code: "PRECONDITION_FAILED",
            message: "This shift ended more than 48 hours ago and can no longer be corrected",
          });
        } else {
          const done = await attempt;
          assert.equal(done.status, "closed_zero_sales", "corrected down to nothing sold");
        }
      }
    });

    test("field rules: one open shift per pump, every nozzle once, indices that only go up, prices in force", async () => {
      const s = await station("Station Règles", { essence: 650 });
      const [pumpA, pumpB] = s.pumps;
      await assert.rejects(open("proprietor", pumpA, [0, 0]), {
        code: "PRECONDITION_FAILED",
        message: "nozzleReadings[1].nozzleId: no price for diesel is in force at this station; set one first",
      });
      await m("proprietor", "fuelPrice.update", { stationId: s.id, fuelType: "diesel", pricePerLiter: 600 });

      const refusals = [
        [{ pumpId: pumpA.id, nozzleReadings: [{ nozzleId: pumpA.nozzles[0].id, startIndex: 0 }] }, "BAD_REQUEST", `nozzleReadings: a reading is missing for nozzle ${pumpA.nozzles[1].id}`],
        [
          {
            pumpId: pumpA.id,
            nozzleReadings: [
              { nozzleId: pumpA.nozzles[0].id, startIndex: 0 },
              { nozzleId: pumpB.nozzles[0].id, startIndex: 0 },
            ],
          },
          "BAD_REQUEST",
          "nozzleReadings[1].nozzleId: is not a nozzle of this pump",
        ],
        [
          {
            pumpId: pumpA.id,
            nozzleReadings: [
              { nozzleId: pumpA.nozzles[0].id, startIndex: 0 },
              { nozzleId: pumpA.nozzles[0].id, startIndex: 0 },
            ],
          },
          "BAD_REQUEST",
          "nozzleReadings[1].nozzleId: is given twice",
        ],
        [{ pumpId: pumpA.id, nozzleReadings: [{ nozzleId: pumpA.nozzles[0].id, startIndex: -1 }] }, "BAD_REQUEST", "nozzleReadings[0].startIndex: must be at least 0"],
        [{ pumpId: pumpA.id, nozzleReadings: [] }, "BAD_REQUEST", "nozzleReadings: must hold at least 1 item"],
        [{ pumpId: "nosuchpump0000000000", nozzleReadings: [{ nozzleId: pumpA.nozzles[0].id, startIndex: 0 }] }, "NOT_FOUND", "Pump not found"],
        [
          { pumpId: pumpB.id, employeeId: who.inventory_manager.userId, nozzleReadings: [{ nozzleId: pumpB.nozzles[0].id, startIndex: 0 }] },
          "BAD_REQUEST",
          "employeeId: is not a member who works shifts at this station",
        ],
      ];
      for (const [input, code, message] of refusals) await assert.rejects(m("proprietor", "shift.open", input), { code, message });
      await assert.rejects(open("accountant", pumpB, [0]), { code: "FORBIDDEN" });

      const first = await open("proprietor", pumpA, [5, 10]);
      await assert.rejects(open("proprietor", pumpA, [5, 10]), { code: "CONFLICT", message: "This pump already has an open shift; close it first" });
      await assert.rejects(close("proprietor", first, [10, 9.999]), {
        code: "BAD_REQUEST",
        message: "nozzleReadings[1].endIndex: must not be below the start index (10 litres)",
      });
      await assert.rejects(close("proprietor", first, [10, 10], {}), { code: "BAD_REQUEST", message: "countedCash: is required" });
      const closed = await close("proprietor", first, [10, 10], { countedCash: 3250 });
      assert.deepEqual([closed.totalRevenue, closed.cashVariance, closed.gapDiscrepancies], [3250, 0, []], "5 and 10 litres above zero are no gap");
      await assert.rejects(close("proprietor", first, [10, 10]), { code: "CONFLICT", message: "This shift is already closed" });
      assert.equal(
        sqlValue(server.database, `SELECT COUNT(*) FROM audit_entry WHERE entity_id = '${first.id}' AND action IN ('shift.open', 'shift.close')`),
        "2",
      );
    });

    test("attendants work their own shifts at their own station", async () => {
      const [akwa] = (await q("pompist", "station.list")).items;
      const detail = await q("pompist", "station.getById", { id: akwa.id });
      const pump = detail.pumps[1];
      // The demo may have this pump in use right now: end that shift first.
      const running = (await q("proprietor", "shift.list", { status: "open", limit: 500 })).items.filter((x) => x.pumpId === pump.id);
      for (const item of running) {
        const shift = await q("proprietor", "shift.getById", { id: item.id });
        await close("proprietor", shift, shift.nozzleReadings.map((r) => r.startIndex), { countedCash: 0 });
      }
      const current = (await q("pompist", "station.getById", { id: akwa.id })).pumps[1].nozzles.map((n) => n.currentIndex);

      await assert.rejects(open("pompist", pump, current, { employeeId: who.cashier.userId }), {
        code: "FORBIDDEN",
        message: "employeeId: only a shift supervisor or a manager may open a shift for someone else",
      });
      const mine = await open("pompist", pump, current);
      assert.equal(mine.employeeId, who.pompist.userId);
      assert.equal(mine.employeeName, "Koffi Mensah");
      assert.equal(mine.stationName, "Station Akwa");
      await assert.rejects(close("cashier", mine, current.map((i) => i + 5), { countedCash: 0 }), { code: "FORBIDDEN" });
      const closed = await close("pompist", mine, current.map((i) => i + 5), { countedCash: 0, notes: "  Coupure de courant à 14 h  " });
      assert.equal(closed.cashReconciliationNotes, "Coupure de courant à 14 h");

      // Another station's pump is out of a station-bound attendant's reach.
      const bastos = (await q("proprietor", "station.list")).items.find((x) => x.name === "Station Bastos");
      const bastosPump = (await q("proprietor", "station.getById", { id: bastos.id })).pumps[0];
      await assert.rejects(open("pompist", bastosPump, bastosPump.nozzles.map((n) => n.currentIndex)), { code: "NOT_FOUND", message: "Pump not found" });
      // A supervisor opens for a colleague of the station.
      const forCashier = await open("shift_supervisor", pump, closed.nozzleReadings.map((r) => r.endIndex), { employeeId: who.cashier.userId });
      assert.equal(forCashier.employeeName, "Aminata Traoré");
      await close("cashier", forCashier, closed.nozzleReadings.map((r) => r.endIndex), { countedCash: 0 });
    });

    test("the list pages newest first within the caller's stations; a pompist may not list", async () => {
      const orgId = sqlValue(server.database, "SELECT id FROM organization WHERE slug = 'tankora-demo'");
      const all = await q("proprietor", "shift.list", { limit: 500, offset: 0 });
      assert.equal(all.total, Number(sqlValue(server.database, `SELECT COUNT(*) FROM shift WHERE organization_id = '${orgId}'`)));
      assert.ok(all.total > 800, "the demo history holds months of shifts");
      const starts = all.items.map((x) => x.startedAt);
      assert.deepEqual(starts, [...starts].sort().reverse(), "newest first");
      const page = await q("proprietor", "shift.list", { limit: 2, offset: 3 });
      assert.deepEqual(
        page.items.map((x) => x.id),
        all.items.slice(3, 5).map((x) => x.id),
      );
      const defaults = await q("proprietor", "shift.list", {});
      assert.equal(defaults.items.length, 50);
      for (const status of ["open", "closed", "closed_zero_sales"]) {
        const filtered = await q("proprietor", "shift.list", { status, limit: 500 });
        assert.ok(filtered.items.every((x) => x.status === status), status);
        assert.equal(
          filtered.total,
          Number(sqlValue(server.database, `SELECT COUNT(*) FROM shift WHERE organization_id = '${orgId}' AND status = '${status}'`)),
          status,
        );
        assert.ok(filtered.total > 0, `the demo holds ${status} shifts`);
      }
      const item = all.items.find((x) => x.status !== "open");
      assert.deepEqual(Object.keys(item).sort(), [
        "employeeId",
        "employeeName",
        "endedAt",
        "id",
        "isCorrected",
        "pumpId",
        "pumpLabel",
        "startedAt",
        "stationId",
        "stationName",
        "status",
        "totalLitersSold",
        "totalRevenue",
      ]);

      const akwaId = sqlValue(server.database, "SELECT id FROM station WHERE name = 'Station Akwa'");
      const managed = await q("station_manager", "shift.list", { limit: 500 });
      assert.ok(managed.items.every((x) => x.stationId === akwaId));
      assert.equal(managed.total, Number(sqlValue(server.database, `SELECT COUNT(*) FROM shift WHERE station_id = '${akwaId}'`)));
      const foreign = all.items.find((x) => x.stationId !== akwaId);
      assert.equal(await q("station_manager", "shift.getById", { id: foreign.id }), null);
      assert.equal((await q("shift_supervisor", "shift.list", { limit: 1 })).items.length, 1);

      for (const role of ["pompist", "cashier", "accountant", "inventory_manager"]) {
        await assert.rejects(q(role, "shift.list", { limit: 50, offset: 0 }), { code: "FORBIDDEN" }, role);
        await assert.rejects(q(role, "shift.getById", { id: foreign.id }), { code: "FORBIDDEN" }, role);
      }
      await assert.rejects(q("proprietor", "shift.list", { status: "finished" }), {
        code: "BAD_REQUEST",
        message: "status: must be one of open, closed, closed_zero_sales",
      });
      assert.equal(await q("proprietor", "shift.getById", { id: "nosuchshift000000000" }), null);
    });

    test("another organization's shift is not found", async () => {
      const outsider = await makeOutsider(server, `shifts-${backend}`);
      const theirs = (path, input, kind = "query") => call(server.origin, kind, path, input, outsider.token);
      const ours = (await q("proprietor", "shift.list", { status: "closed", limit: 1 })).items[0];
      const shift = await q("proprietor", "shift.getById", { id: ours.id });
      assert.equal(await theirs("shift.getById", { id: ours.id }), null);
      assert.deepEqual(await theirs("shift.list", { limit: 50 }), { items: [], total: 0 });
      const readings = shift.nozzleReadings.map((r) => ({ nozzleId: r.nozzleId, correctedEndIndex: r.endIndex, endIndex: r.endIndex }));
      await assert.rejects(theirs("shift.correct", { shiftId: ours.id, nozzleReadings: readings, reason: "Intrusion" }, "mutation"), {
        code: "NOT_FOUND",
        message: "Shift not found",
      });
      await assert.rejects(theirs("shift.close", { shiftId: ours.id, nozzleReadings: readings, countedCash: 0 }, "mutation"), {
        code: "NOT_FOUND",
        message: "Shift not found",
      });
      await assert.rejects(
        theirs("shift.open", { pumpId: shift.pumpId, nozzleReadings: [{ nozzleId: readings[0].nozzleId, startIndex: 1 }] }, "mutation"),
        { code: "NOT_FOUND", message: "Pump not found" },
      );
      const report = await theirs("report.shiftReport", { dateFrom: "2000-01-01T00:00:00Z", dateTo: new Date().toISOString() });
      assert.equal(report.data, "");
    });

    test("the demo history is consistent with the stations it leads up to", async () => {
      const orgId = sqlValue(server.database, "SELECT id FROM organization WHERE slug = 'tankora-demo'");
      const bad = (statement) => sqlRows(server.database, statement);
      assert.deepEqual(bad(`SELECT pump_id FROM shift WHERE status = 'open' GROUP BY pump_id HAVING COUNT(*) > 1`), [], "one open shift per pump");
      assert.deepEqual(
        bad(`SELECT id FROM tank WHERE organization_id = '${orgId}' AND (current_volume_ml < 0 OR current_volume_ml > capacity_ml)`),
        [],
        "tanks within their capacity",
      );
      assert.deepEqual(bad(`SELECT id FROM delivery WHERE volume_after_ml <> volume_before_ml + volume_ml OR volume_after_ml > (SELECT capacity_ml FROM tank WHERE tank.id = delivery.tank_id)`), []);
      assert.deepEqual(
        bad(
          `SELECT h.id FROM shift h WHERE h.status <> 'open' AND h.total_revenue <> (SELECT COALESCE(SUM(r.revenue), 0) FROM shift_reading r WHERE r.shift_id = h.id)`,
        ),
        [],
        "shift revenue is the sum of its readings",
      );
      assert.deepEqual(
        bad(`SELECT id FROM shift WHERE status <> 'open' AND expected_cash <> total_revenue - mobile_money_amount - card_amount - other_payment_amount`),
        [],
      );
      for (const type of ["gap", "volume", "monetary"])
        assert.ok(Number(sqlValue(server.database, `SELECT COUNT(*) FROM discrepancy WHERE organization_id = '${orgId}' AND type = '${type}'`)) > 0, type);
      const corrected = sqlValue(server.database, `SELECT id FROM shift WHERE organization_id = '${orgId}' AND is_corrected = 1 LIMIT 1`);
      const shift = await q("proprietor", "shift.getById", { id: corrected });
      assert.equal(shift.isCorrected, true);
      assert.ok(shift.correctionNote.length > 0);
      const gapShift = sqlValue(server.database, `SELECT shift_id FROM discrepancy WHERE organization_id = '${orgId}' AND type = 'gap' LIMIT 1`);
      assert.equal((await q("proprietor", "shift.getById", { id: gapShift })).gapDiscrepancies.length >= 1, true);
      assert.ok(
        Number(sqlValue(server.database, `SELECT COUNT(DISTINCT employee_id) FROM shift WHERE organization_id = '${orgId}'`)) >= 10,
        "several attendants per station",
      );
    });
  });
}
