// Stations, their equipment and fuel price periods, against the real server on
// each storage backend.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { makeOutsider, sqlValue } from "./fixtures/helpers.mjs";
import { backends, call, runSql, signedIn, startServer } from "./harness.mjs";

const threeTankStation = {
  name: "Station Mvog-Mbi",
  location: "Carrefour Mvog-Mbi, Yaoundé",
  phone: "+237 677 12 34 56",
  gpsCoordinates: " 3.8480 , 11.5021 ",
  tanks: [
    { fuelType: "essence", capacity: 30000 },
    { fuelType: "diesel", capacity: 50000 },
    { fuelType: "super", capacity: 20000 },
  ],
  pumps: [
    { label: "Pump 1", nozzles: [{ tankIndex: 0 }, { tankIndex: 1 }] },
    { label: "Pump 2", nozzles: [{ tankIndex: 2 }] },
  ],
  fuelPrices: [
    { fuelType: "super", pricePerLiter: 700 },
    { fuelType: "essence", pricePerLiter: 650 },
    { fuelType: "diesel", pricePerLiter: 600 },
  ],
};

for (const backend of backends()) {
  describe(`stations on ${backend}`, () => {
    let server;
    let owner;
    let manager;
    let pompist;
    let accountant;
    const q = (who, path, input) => call(server.origin, "query", path, input, who.token);
    const m = (who, path, input) => call(server.origin, "mutation", path, input, who.token);
    const stationCount = () => Number(sqlValue(server.database, "SELECT COUNT(*) FROM station"));

    before(async () => {
      server = await startServer({ backend });
      owner = await signedIn(server, "proprietor");
      manager = await signedIn(server, "station_manager");
      pompist = await signedIn(server, "pompist");
      accountant = await signedIn(server, "accountant");
    });
    after(async () => {
      await server.stop();
    });

    test("a station with three tanks, two pumps and prices is created in one call and reads back", async () => {
      const before = await q(owner, "station.list");
      const created = await m(owner, "station.create", threeTankStation);
      assert.equal(typeof created.id, "string");
      assert.ok(created.id.length >= 8);

      const station = await q(owner, "station.getById", { id: created.id });
      assert.deepEqual(station, created, "create answers the station as getById reads it");
      assert.equal(station.name, "Station Mvog-Mbi");
      assert.equal(station.location, "Carrefour Mvog-Mbi, Yaoundé");
      assert.equal(station.phone, "+237 677 12 34 56");
      assert.equal(station.gpsCoordinates, "3.848,11.5021", "stored in the comma-joined form");
      assert.equal(station.isActive, true);
      assert.equal(station.assignedUserCount, 0);
      assert.equal(station.supplierCount, 0);
      assert.deepEqual(
        station.tanks.map((t) => [t.fuelType, t.capacity, t.currentVolume]),
        [
          ["essence", 30000, 0],
          ["diesel", 50000, 0],
          ["super", 20000, 0],
        ],
      );
      const tankIds = station.tanks.map((t) => t.id);
      assert.deepEqual(
        station.pumps.map((p) => [p.label, p.nozzles.map((n) => [n.tankId, n.fuelType, n.currentIndex])]),
        [
          [
            "Pump 1",
            [
              [tankIds[0], "essence", 0],
              [tankIds[1], "diesel", 0],
            ],
          ],
          ["Pump 2", [[tankIds[2], "super", 0]]],
        ],
      );
      assert.deepEqual(
        station.currentPrices.map((p) => [p.fuelType, p.pricePerLiter]),
        [
          ["essence", 650],
          ["diesel", 600],
          ["super", 700],
        ],
      );
      const after = await q(owner, "station.list");
      assert.equal(after.total, before.total + 1);
      assert.deepEqual(
        after.items.find((s) => s.id === created.id),
        { id: created.id, name: "Station Mvog-Mbi", location: "Carrefour Mvog-Mbi, Yaoundé", phone: "+237 677 12 34 56", isActive: true },
      );
      assert.equal(
        sqlValue(server.database, `SELECT COUNT(*) FROM audit_entry WHERE action = 'station.create' AND entity_id = '${created.id}'`),
        "1",
        "the creation is in the audit trail",
      );
    });

    test("an onboarding-style creation without labels or prices gives unlabelled pumps and no prices", async () => {
      const created = await m(owner, "station.create", {
        name: "Station Étoile",
        location: "Bamako",
        tanks: [{ fuelType: "diesel", capacity: 10000 }],
        pumps: [{ nozzles: [{ tankIndex: 0 }] }],
        fuelPrices: [],
      });
      assert.equal(created.pumps[0].label, null);
      assert.equal(created.phone, null);
      assert.equal(created.gpsCoordinates, null);
      assert.deepEqual(created.currentPrices, []);
      assert.deepEqual(await q(owner, "fuelPrice.current", { stationId: created.id }), []);
    });

    test("a refused creation names the field and leaves nothing behind", async () => {
      const count = stationCount();
      const cases = [
        {
          name: "a nozzle pointing outside the tanks",
          input: { ...threeTankStation, pumps: [threeTankStation.pumps[0], { label: "Pump 2", nozzles: [{ tankIndex: 3 }] }] },
          message: /^pumps\[1\]\.nozzles\[0\]\.tankIndex: Nozzle must draw from one of the station's tanks/,
        },
        { name: "a 101-character name", input: { ...threeTankStation, name: "N".repeat(101) }, message: /^name: must be at most 100 characters$/ },
        { name: "a blank name", input: { ...threeTankStation, name: "   " }, message: /^name: must not be empty$/ },
        { name: "a 201-character location", input: { ...threeTankStation, location: "L".repeat(201) }, message: /^location: must be at most 200 characters$/ },
        {
          name: "a 9,999-litre tank",
          input: { ...threeTankStation, tanks: [{ fuelType: "essence", capacity: 9999 }], pumps: [] },
          message: /^tanks\[0\]\.capacity: must be at least 10000$/,
        },
        {
          name: "a 100,001-litre tank",
          input: { ...threeTankStation, tanks: [{ fuelType: "essence", capacity: 100001 }], pumps: [] },
          message: /^tanks\[0\]\.capacity: must be at most 100000$/,
        },
        {
          name: "a fractional capacity",
          input: { ...threeTankStation, tanks: [{ fuelType: "essence", capacity: 20000.5 }], pumps: [] },
          message: /^tanks\[0\]\.capacity: must be a whole number$/,
        },
        {
          name: "an unknown fuel type",
          input: { ...threeTankStation, tanks: [{ fuelType: "gasoil", capacity: 20000 }], pumps: [] },
          message: /^tanks\[0\]\.fuelType: must be one of essence, diesel, super$/,
        },
        { name: "latitude out of range", input: { ...threeTankStation, gpsCoordinates: "91,0" }, message: /^gpsCoordinates: / },
        { name: "a semicolon between coordinates", input: { ...threeTankStation, gpsCoordinates: "4.0511;9.7679" }, message: /^gpsCoordinates: / },
        {
          name: "a price of zero",
          input: { ...threeTankStation, fuelPrices: [{ fuelType: "diesel", pricePerLiter: 0 }] },
          message: /^fuelPrices\[0\]\.pricePerLiter: must be at least 1$/,
        },
        {
          name: "two prices for one fuel type",
          input: {
            ...threeTankStation,
            fuelPrices: [
              { fuelType: "diesel", pricePerLiter: 600 },
              { fuelType: "diesel", pricePerLiter: 610 },
            ],
          },
          message: /^fuelPrices\[1\]\.fuelType: /,
        },
        {
          name: "a pump without nozzles",
          input: { ...threeTankStation, pumps: [{ label: "Vide", nozzles: [] }] },
          message: /^pumps\[0\]\.nozzles: must hold at least 1 item$/,
        },
      ];
      for (const c of cases) {
        await assert.rejects(m(owner, "station.create", c.input), (error) => {
          assert.equal(error.code, "BAD_REQUEST", c.name);
          assert.match(error.message, c.message, c.name);
          return true;
        });
      }
      assert.equal(stationCount(), count, "no station was written");
      const longest = await m(owner, "station.create", { ...threeTankStation, name: "N".repeat(100) });
      assert.equal(longest.name.length, 100, "a 100-character name is accepted");
    });

    test("two price updates give three periods, each closed when the next began", async () => {
      const station = await m(owner, "station.create", threeTankStation);
      const first = await m(owner, "fuelPrice.update", { stationId: station.id, fuelType: "essence", pricePerLiter: 700 });
      const second = await m(owner, "fuelPrice.update", { stationId: station.id, fuelType: "essence", pricePerLiter: 700 });
      assert.equal(second.effectiveUntil, null);

      const history = await q(owner, "fuelPrice.history", { stationId: station.id, fuelType: "essence", limit: 30, offset: 0 });
      assert.equal(history.total, 3);
      assert.deepEqual(
        history.items.map((p) => p.pricePerLiter),
        [700, 700, 650],
        "newest first",
      );
      assert.equal(history.items[0].id, second.id);
      assert.equal(history.items[1].id, first.id);
      assert.equal(history.items[0].effectiveUntil, null);
      for (let i = 1; i < history.items.length; i++) {
        assert.equal(history.items[i].effectiveUntil, history.items[i - 1].effectiveFrom, `period ${i} ends when ${i - 1} begins`);
        assert.ok(history.items[i].effectiveFrom < history.items[i].effectiveUntil, `period ${i} is not empty`);
      }

      const current = await q(owner, "fuelPrice.current", { stationId: station.id });
      assert.deepEqual(
        current.map((p) => [p.fuelType, p.pricePerLiter]),
        [
          ["essence", 700],
          ["diesel", 600],
          ["super", 700],
        ],
      );
      assert.equal(current[0].effectiveFrom, second.effectiveFrom);

      const all = await q(owner, "fuelPrice.history", { stationId: station.id });
      assert.equal(all.total, 5, "the other fuel types' periods are in the unfiltered history");
      const page = await q(owner, "fuelPrice.history", { stationId: station.id, fuelType: "essence", limit: 1, offset: 1 });
      assert.deepEqual(
        page.items.map((p) => p.id),
        [first.id],
      );
      assert.equal(page.total, 3);

      const detail = await q(owner, "station.getById", { id: station.id });
      assert.equal(detail.currentPrices.find((p) => p.fuelType === "essence").pricePerLiter, 700);
      assert.equal(
        sqlValue(server.database, `SELECT COUNT(*) FROM audit_entry WHERE action = 'fuelPrice.update' AND entity_id = '${second.id}'`),
        "1",
      );

      for (const [input, message] of [
        [{ stationId: station.id, fuelType: "essence", pricePerLiter: 0 }, /^pricePerLiter: must be at least 1$/],
        [{ stationId: station.id, fuelType: "essence", pricePerLiter: 650.5 }, /^pricePerLiter: must be a whole number$/],
        [{ stationId: station.id, fuelType: "kerosene", pricePerLiter: 650 }, /^fuelType: must be one of essence, diesel, super$/],
      ]) {
        await assert.rejects(m(owner, "fuelPrice.update", input), { code: "BAD_REQUEST", message });
      }
      await assert.rejects(m(owner, "fuelPrice.update", { stationId: "nosuchstation0000000", fuelType: "essence", pricePerLiter: 650 }), {
        code: "NOT_FOUND",
        message: "Station not found",
      });
    });

    test("equipment is added, changed and removed one piece at a time", async () => {
      const station = await m(owner, "station.create", {
        name: "Station Ndokoti",
        location: "Ndokoti, Douala",
        tanks: [{ fuelType: "essence", capacity: 30000 }],
        pumps: [{ label: "Pump 1", nozzles: [{ tankIndex: 0 }] }],
        fuelPrices: [{ fuelType: "essence", pricePerLiter: 650 }],
      });
      const tank = await m(owner, "station.addTank", { stationId: station.id, fuelType: "diesel", capacity: 100000 });
      await m(owner, "station.updateTank", { id: tank.id, fuelType: "super", capacity: 10000 });
      const pump = await m(owner, "station.addPump", { stationId: station.id, label: "Pump 2", nozzles: [{ tankId: tank.id }, { tankId: station.tanks[0].id }] });
      assert.equal(pump.nozzleIds.length, 2);
      await m(owner, "station.updatePump", { id: pump.id, label: null });
      const nozzle = await m(owner, "station.addNozzle", { pumpId: station.pumps[0].id, tankId: tank.id });
      await m(owner, "station.updateNozzle", { id: pump.nozzleIds[0], tankId: station.tanks[0].id });

      let detail = await q(owner, "station.getById", { id: station.id });
      assert.deepEqual(
        detail.tanks.map((t) => [t.id, t.fuelType, t.capacity]),
        [
          [station.tanks[0].id, "essence", 30000],
          [tank.id, "super", 10000],
        ],
      );
      assert.deepEqual(
        detail.pumps.map((p) => [p.id, p.label, p.nozzles.map((n) => [n.id, n.tankId, n.fuelType])]),
        [
          [
            station.pumps[0].id,
            "Pump 1",
            [
              [station.pumps[0].nozzles[0].id, station.tanks[0].id, "essence"],
              [nozzle.id, tank.id, "super"],
            ],
          ],
          [
            pump.id,
            null,
            [
              [pump.nozzleIds[0], station.tanks[0].id, "essence"],
              [pump.nozzleIds[1], station.tanks[0].id, "essence"],
            ],
          ],
        ],
      );

      await m(owner, "station.deleteNozzle", { id: nozzle.id });
      await m(owner, "station.deletePump", { id: pump.id });
      detail = await q(owner, "station.getById", { id: station.id });
      assert.deepEqual(
        detail.pumps.map((p) => p.nozzles.length),
        [1],
      );
      assert.equal(sqlValue(server.database, `SELECT COUNT(*) FROM nozzle WHERE pump_id = '${pump.id}'`), "0", "a pump's nozzles go with it");

      const seedStations = await q(owner, "station.list");
      const elsewhere = await q(owner, "station.getById", { id: seedStations.items.find((s) => s.name === "Station Akwa").id });
      const foreignTank = elsewhere.tanks[0].id;
      const sameStation = /Nozzle must draw from a tank of the same station/;
      await assert.rejects(m(owner, "station.addNozzle", { pumpId: station.pumps[0].id, tankId: foreignTank }), {
        code: "BAD_REQUEST",
        message: /^tankId: Nozzle must draw from a tank of the same station$/,
      });
      await assert.rejects(m(owner, "station.updateNozzle", { id: station.pumps[0].nozzles[0].id, tankId: foreignTank }), {
        code: "BAD_REQUEST",
        message: sameStation,
      });
      await assert.rejects(m(owner, "station.addPump", { stationId: station.id, nozzles: [{ tankId: tank.id }, { tankId: foreignTank }] }), {
        code: "BAD_REQUEST",
        message: /^nozzles\[1\]\.tankId: Nozzle must draw from a tank of the same station$/,
      });
      await assert.rejects(m(owner, "station.addPump", { stationId: station.id, nozzles: [] }), {
        code: "BAD_REQUEST",
        message: /^nozzles: must hold at least 1 item$/,
      });
      for (const capacity of [9999, 100001]) {
        await assert.rejects(m(owner, "station.addTank", { stationId: station.id, fuelType: "diesel", capacity }), {
          code: "BAD_REQUEST",
          message: /^capacity: must be at (least 10000|most 100000)$/,
        });
      }
      for (const [path, input] of [
        ["station.updateTank", { id: "nosuchtank0000000000", fuelType: "diesel", capacity: 20000 }],
        ["station.deletePump", { id: "nosuchpump0000000000" }],
        ["station.updateNozzle", { id: "nosuchnozzle00000000", tankId: tank.id }],
      ]) {
        await assert.rejects(m(owner, path, input), { code: "NOT_FOUND" }, path);
      }

      // A tank holding fuel cannot shrink below what it holds.
      const akwaEssence = elsewhere.tanks.find((t) => t.fuelType === "essence");
      await assert.rejects(m(owner, "station.updateTank", { id: akwaEssence.id, fuelType: "essence", capacity: 20000 }), {
        code: "BAD_REQUEST",
        message: `capacity: must be at least the volume the tank holds now (${akwaEssence.currentVolume} litres)`,
      });
      const detailAfter = await q(owner, "station.getById", { id: elsewhere.id });
      assert.deepEqual(detailAfter.tanks, elsewhere.tanks, "the refused change left the tank as it was");
    });

    test("deleting a tank removes its nozzles and the pumps left without any", async () => {
      const station = await m(owner, "station.create", {
        name: "Station Deido",
        location: "Deido, Douala",
        tanks: [
          { fuelType: "essence", capacity: 30000 },
          { fuelType: "diesel", capacity: 30000 },
        ],
        pumps: [
          { label: "Only essence", nozzles: [{ tankIndex: 0 }, { tankIndex: 0 }] },
          { label: "Both", nozzles: [{ tankIndex: 0 }, { tankIndex: 1 }] },
        ],
        fuelPrices: [],
      });
      const [essence, diesel] = station.tanks;
      const removed = await m(owner, "station.deleteTank", { id: essence.id });
      assert.deepEqual(removed.removedPumpIds, [station.pumps[0].id]);
      assert.equal(removed.removedNozzleIds.length, 3);
      const detail = await q(owner, "station.getById", { id: station.id });
      assert.deepEqual(
        detail.tanks.map((t) => t.id),
        [diesel.id],
      );
      assert.deepEqual(
        detail.pumps.map((p) => [p.label, p.nozzles.map((n) => n.tankId)]),
        [["Both", [diesel.id]]],
      );
      await assert.rejects(m(owner, "station.deleteTank", { id: essence.id }), { code: "NOT_FOUND", message: "Tank not found" });
    });

    test("equipment that shift records refer to is kept", async () => {
      const station = await m(owner, "station.create", {
        name: "Station Bépanda",
        location: "Bépanda, Douala",
        tanks: [
          { fuelType: "essence", capacity: 30000 },
          { fuelType: "diesel", capacity: 30000 },
          { fuelType: "super", capacity: 20000 },
          { fuelType: "super", capacity: 20000 },
        ],
        pumps: [
          { label: "Pump 1", nozzles: [{ tankIndex: 0 }, { tankIndex: 1 }] },
          { label: "Pump 2", nozzles: [{ tankIndex: 1 }] },
        ],
        fuelPrices: [],
      });
      const [essence, diesel, dipped, delivered] = station.tanks;
      const [worked, idle] = station.pumps;
      const now = new Date().toISOString();
      runSql(
        server.database,
        `INSERT INTO shift (id, organization_id, station_id, pump_id, status, opened_at) SELECT 'shift${backend.padEnd(15, "x")}', organization_id, id, '${worked.id}', 'closed', '${now}' FROM station WHERE id = '${station.id}'`,
      );
      runSql(
        server.database,
        `INSERT INTO shift_reading (id, organization_id, shift_id, nozzle_id, tank_id) SELECT 'reading${backend.padEnd(13, "x")}', organization_id, 'shift${backend.padEnd(15, "x")}', '${worked.nozzles[0].id}', '${essence.id}' FROM station WHERE id = '${station.id}'`,
      );

      runSql(
        server.database,
        `INSERT INTO shift_tank_dip (id, organization_id, shift_id, tank_id, opening_volume_ml, closing_volume_ml, sold_volume_ml, created_at) SELECT 'dip${backend.padEnd(17, "x")}', organization_id, 'shift${backend.padEnd(15, "x")}', '${dipped.id}', 0, 0, 0, '${now}' FROM station WHERE id = '${station.id}'`,
      );
      runSql(
        server.database,
        `INSERT INTO delivery (id, organization_id, station_id, tank_id, volume_ml, volume_before_ml, volume_after_ml, delivered_at, created_at) SELECT 'delivery${backend.padEnd(12, "x")}', organization_id, id, '${delivered.id}', 5000000, 0, 5000000, '${now}', '${now}' FROM station WHERE id = '${station.id}'`,
      );

      const refusals = [
        ["station.deleteNozzle", worked.nozzles[0].id, /shift readings/],
        ["station.deletePump", worked.id, /shift records/],
        ["station.deleteTank", essence.id, /shift records/],
        // The diesel tank feeds the worked pump too.
        ["station.deleteTank", diesel.id, /shift records/],
        // A tank dipped during a shift, and one that deliveries filled.
        ["station.deleteTank", dipped.id, /shift records/],
        ["station.deleteTank", delivered.id, /deliveries/],
      ];
      for (const [path, id, message] of refusals) {
        await assert.rejects(m(owner, path, { id }), { code: "CONFLICT", message }, path);
      }
      const detail = await q(owner, "station.getById", { id: station.id });
      assert.deepEqual(detail.tanks, station.tanks, "no tank went");
      assert.deepEqual(detail.pumps, station.pumps, "no pump or nozzle went");

      // A nozzle of the worked pump without readings may still go, and so may the idle pump.
      await m(owner, "station.deleteNozzle", { id: worked.nozzles[1].id });
      await m(owner, "station.deletePump", { id: idle.id });
      const remaining = await q(owner, "station.getById", { id: station.id });
      assert.deepEqual(
        remaining.pumps.map((p) => p.nozzles.map((n) => n.id)),
        [[worked.nozzles[0].id]],
      );
    });

    test("a deactivated station stays listed as inactive with all its data", async () => {
      const station = await m(owner, "station.create", threeTankStation);
      await m(owner, "station.deactivate", { id: station.id });
      await m(owner, "station.deactivate", { id: station.id });
      const list = await q(owner, "station.list", { limit: 500, offset: 0 });
      assert.equal(list.items.find((s) => s.id === station.id).isActive, false);
      const detail = await q(owner, "station.getById", { id: station.id });
      assert.equal(detail.isActive, false);
      assert.deepEqual(detail.tanks, station.tanks);
      assert.equal(
        sqlValue(server.database, `SELECT COUNT(*) FROM audit_entry WHERE action = 'station.deactivate' AND entity_id = '${station.id}'`),
        "1",
        "deactivating twice changes and records once",
      );
    });

    test("station.update changes details and clears what is sent as null", async () => {
      const station = await m(owner, "station.create", threeTankStation);
      await m(owner, "station.update", {
        id: station.id,
        name: "  Station Mvog-Mbi Nord ",
        location: "Mvog-Mbi, Yaoundé",
        phone: null,
        gpsCoordinates: "3.85, 11.51",
      });
      let detail = await q(owner, "station.getById", { id: station.id });
      assert.deepEqual(
        [detail.name, detail.location, detail.phone, detail.gpsCoordinates],
        ["Station Mvog-Mbi Nord", "Mvog-Mbi, Yaoundé", null, "3.85,11.51"],
      );
      await m(owner, "station.update", { id: station.id, name: "Station Mvog-Mbi", location: "Yaoundé", phone: "", gpsCoordinates: null });
      detail = await q(owner, "station.getById", { id: station.id });
      assert.equal(detail.gpsCoordinates, null);
      assert.equal(detail.phone, null);
      await assert.rejects(m(owner, "station.update", { id: station.id, name: "x".repeat(101), location: "Yaoundé" }), {
        code: "BAD_REQUEST",
        message: "name: must be at most 100 characters",
      });
    });

    test("the seeded station reads back in litres with its assigned members", async () => {
      const list = await q(owner, "station.list");
      const seeded = ["Station Akwa", "Station Bastos", "Station Bonabéri"];
      assert.deepEqual(
        list.items.map((s) => s.name).filter((name) => seeded.includes(name)),
        seeded,
        "listed in name order",
      );
      const akwa = list.items.find((s) => s.name === "Station Akwa");
      runSql(server.database, `UPDATE tank SET current_volume_ml = 12345678 WHERE station_id = '${akwa.id}' AND fuel_type = 'super'`);
      const detail = await q(owner, "station.getById", { id: akwa.id });
      assert.deepEqual(
        detail.tanks.map((t) => [t.fuelType, t.capacity, t.currentVolume]),
        [
          ["essence", 40000, 26500],
          ["diesel", 50000, 31200],
          ["super", 20000, 12345.678],
        ],
      );
      // The station manager, shift supervisor, cashier and pompist are bound to it.
      assert.equal(detail.assignedUserCount, 4);
      assert.equal(detail.pumps.length, 3);
      assert.ok(detail.pumps.every((p) => p.nozzles.length === 3 && p.nozzles.every((n) => n.currentIndex > 0)));
    });

    test("the list pages, and searches name and location ignoring case", async () => {
      const all = await q(owner, "station.list", { limit: 500 });
      assert.equal(all.total, all.items.length);
      assert.equal(
        all.total,
        Number(
          sqlValue(server.database, "SELECT COUNT(*) FROM station WHERE organization_id = (SELECT organization_id FROM station WHERE name = 'Station Akwa')"),
        ),
      );
      const page = await q(owner, "station.list", { limit: 2, offset: 1 });
      assert.equal(page.total, all.total);
      assert.deepEqual(
        page.items.map((s) => s.id),
        all.items.slice(1, 3).map((s) => s.id),
      );
      // [typed, seeded stations expected among the results, how many results in all or null]
      const cases = [
        ["BONABÉRI", ["Station Bonabéri"], 1],
        ["bastos", ["Station Bastos"], 1],
        ["yaoundé", ["Station Bastos"], null],
        ["DOUALA", ["Station Akwa", "Station Bonabéri"], null],
        ["%", [], 0],
        ["_", [], 0],
        ["nowhere at all", [], 0],
      ];
      const seeded = ["Station Akwa", "Station Bastos", "Station Bonabéri"];
      for (const [search, expected, count] of cases) {
        const found = await q(owner, "station.list", { search });
        assert.equal(found.total, found.items.length, search);
        if (count !== null) assert.equal(found.total, count, search);
        assert.deepEqual(
          found.items.map((s) => s.name).filter((name) => seeded.includes(name)),
          expected,
          search,
        );
        for (const item of found.items) {
          const text = `${item.name} ${item.location}`.toLocaleLowerCase("fr");
          assert.ok(text.includes(search.toLocaleLowerCase("fr")), `${search} found ${item.name}`);
        }
      }
      await assert.rejects(q(owner, "station.list", { limit: 0 }), { code: "BAD_REQUEST", message: "limit: must be at least 1" });
    });

    test("a station-bound role sees only its station", async () => {
      const mine = await q(manager, "me.get");
      const boundTo = mine.roles[0].stationId;
      for (const who of [manager, pompist]) {
        const list = await q(who, "station.list");
        assert.equal(list.total, 1);
        assert.deepEqual(
          list.items.map((s) => s.id),
          [boundTo],
        );
      }
      const other = (await q(owner, "station.list")).items.find((s) => s.id !== boundTo);
      assert.equal(await q(manager, "station.getById", { id: other.id }), null);
      await assert.rejects(q(manager, "fuelPrice.current", { stationId: other.id }), { code: "NOT_FOUND" });
      await assert.rejects(q(manager, "fuelPrice.history", { stationId: other.id }), { code: "NOT_FOUND" });
      assert.equal((await q(manager, "station.getById", { id: boundTo })).id, boundTo);
      assert.equal((await q(pompist, "fuelPrice.current", { stationId: boundTo })).length, 3);
      assert.ok((await q(manager, "fuelPrice.history", { stationId: boundTo })).total >= 3);
    });

    test("a role without the right gets FORBIDDEN and changes nothing", async () => {
      const station = (await q(owner, "station.list")).items[0];
      const detail = await q(owner, "station.getById", { id: station.id });
      const attempts = [
        [pompist, "station.create", threeTankStation],
        [manager, "station.create", threeTankStation],
        [accountant, "station.update", { id: station.id, name: "Renamed", location: "Ailleurs" }],
        [manager, "station.deactivate", { id: station.id }],
        [manager, "station.addTank", { stationId: station.id, fuelType: "diesel", capacity: 20000 }],
        [manager, "station.deleteTank", { id: detail.tanks[0].id }],
        [manager, "station.deletePump", { id: detail.pumps[0].id }],
        [manager, "station.deleteNozzle", { id: detail.pumps[0].nozzles[0].id }],
        [manager, "fuelPrice.update", { stationId: station.id, fuelType: "essence", pricePerLiter: 1 }],
        [pompist, "fuelPrice.update", { stationId: station.id, fuelType: "essence", pricePerLiter: 1 }],
      ];
      for (const [who, path, input] of attempts) {
        await assert.rejects(m(who, path, input), { code: "FORBIDDEN" }, `${who.account.role} ${path}`);
      }
      assert.deepEqual(await q(owner, "station.getById", { id: station.id }), detail);
    });

    test("a member of another organization gets nothing of this one", async () => {
      const stranger = await makeOutsider(server, `stations-${backend}`);
      const ours = await m(owner, "station.create", threeTankStation);
      assert.equal(await q(stranger, "station.getById", { id: ours.id }), null);
      assert.deepEqual(await q(stranger, "station.list"), { items: [], total: 0 });

      const tankId = ours.tanks[0].id;
      const pumpId = ours.pumps[0].id;
      const nozzleId = ours.pumps[0].nozzles[0].id;
      const attempts = [
        ["station.update", { id: ours.id, name: "Prise", location: "Ailleurs" }],
        ["station.deactivate", { id: ours.id }],
        ["station.addTank", { stationId: ours.id, fuelType: "diesel", capacity: 20000 }],
        ["station.updateTank", { id: tankId, fuelType: "diesel", capacity: 20000 }],
        ["station.deleteTank", { id: tankId }],
        ["station.addPump", { stationId: ours.id, nozzles: [{ tankId }] }],
        ["station.updatePump", { id: pumpId, label: "Prise" }],
        ["station.deletePump", { id: pumpId }],
        ["station.addNozzle", { pumpId, tankId }],
        ["station.updateNozzle", { id: nozzleId, tankId }],
        ["station.deleteNozzle", { id: nozzleId }],
        ["fuelPrice.update", { stationId: ours.id, fuelType: "essence", pricePerLiter: 1 }],
      ];
      for (const [path, input] of attempts) {
        await assert.rejects(m(stranger, path, input), { code: "NOT_FOUND" }, path);
      }
      for (const path of ["fuelPrice.current", "fuelPrice.history"]) {
        await assert.rejects(q(stranger, path, { stationId: ours.id }), { code: "NOT_FOUND", message: "Station not found" }, path);
      }

      // Their own station cannot draw from our tank either.
      const theirs = await m(stranger, "station.create", {
        name: "Station Ailleurs",
        location: "Ouagadougou",
        tanks: [{ fuelType: "essence", capacity: 20000 }],
        pumps: [{ nozzles: [{ tankIndex: 0 }] }],
        fuelPrices: [{ fuelType: "essence", pricePerLiter: 700 }],
      });
      await assert.rejects(m(stranger, "station.addNozzle", { pumpId: theirs.pumps[0].id, tankId }), {
        code: "BAD_REQUEST",
        message: "tankId: Nozzle must draw from a tank of the same station",
      });
      assert.equal((await q(stranger, "station.list")).total, 1);
      assert.deepEqual(await q(owner, "station.getById", { id: ours.id }), ours, "our station is untouched");
      assert.equal(await q(owner, "station.getById", { id: theirs.id }), null);
    });
  });
}
