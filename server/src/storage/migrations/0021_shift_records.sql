-- The start of shift storage. A shift is one employee's working period at one
-- pump; a shift reading is the meter of one nozzle of that pump during the
-- shift, and keeps the tank the nozzle drew from at the time. Only what
-- equipment removal must consult is here; the shift work adds its columns
-- with ALTER TABLE ... ADD COLUMN in later migrations.

CREATE TABLE IF NOT EXISTS shift (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organization(id),
  station_id TEXT NOT NULL REFERENCES station(id),
  pump_id TEXT NOT NULL REFERENCES pump(id),
  status TEXT NOT NULL DEFAULT 'open',
  opened_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS shift_by_pump ON shift (pump_id);
CREATE INDEX IF NOT EXISTS shift_by_station ON shift (station_id, opened_at);

CREATE TABLE IF NOT EXISTS shift_reading (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organization(id),
  shift_id TEXT NOT NULL REFERENCES shift(id),
  nozzle_id TEXT NOT NULL REFERENCES nozzle(id),
  tank_id TEXT NOT NULL REFERENCES tank(id)
);
CREATE INDEX IF NOT EXISTS shift_reading_by_shift ON shift_reading (shift_id);
CREATE INDEX IF NOT EXISTS shift_reading_by_nozzle ON shift_reading (nozzle_id);
CREATE INDEX IF NOT EXISTS shift_reading_by_tank ON shift_reading (tank_id);
