-- Stations and their equipment, and fuel price periods.
-- Volumes and meter indices are whole millilitres so that sums are exact;
-- prices are whole FCFA per litre.

CREATE TABLE IF NOT EXISTS station (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organization(id),
  name TEXT NOT NULL,
  location TEXT NOT NULL,
  phone TEXT,
  gps_coordinates TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS station_by_organization ON station (organization_id, name);

CREATE TABLE IF NOT EXISTS tank (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organization(id),
  station_id TEXT NOT NULL REFERENCES station(id),
  fuel_type TEXT NOT NULL,
  capacity_ml BIGINT NOT NULL CHECK (capacity_ml > 0),
  current_volume_ml BIGINT NOT NULL DEFAULT 0,
  position BIGINT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS tank_by_station ON tank (station_id, position);

CREATE TABLE IF NOT EXISTS pump (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organization(id),
  station_id TEXT NOT NULL REFERENCES station(id),
  label TEXT,
  position BIGINT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS pump_by_station ON pump (station_id, position);

CREATE TABLE IF NOT EXISTS nozzle (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organization(id),
  station_id TEXT NOT NULL REFERENCES station(id),
  pump_id TEXT NOT NULL REFERENCES pump(id),
  tank_id TEXT NOT NULL REFERENCES tank(id),
  current_index_ml BIGINT NOT NULL DEFAULT 0,
  position BIGINT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS nozzle_by_pump ON nozzle (pump_id, position);
CREATE INDEX IF NOT EXISTS nozzle_by_tank ON nozzle (tank_id);

-- One row per price period; the period in force has no effective_until.
CREATE TABLE IF NOT EXISTS fuel_price (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organization(id),
  station_id TEXT NOT NULL REFERENCES station(id),
  fuel_type TEXT NOT NULL,
  price_per_liter BIGINT NOT NULL CHECK (price_per_liter > 0),
  effective_from TEXT NOT NULL,
  effective_until TEXT,
  created_by TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS fuel_price_by_station ON fuel_price (station_id, fuel_type, effective_from);
