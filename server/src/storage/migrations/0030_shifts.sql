-- Shifts worked at pumps, from opening to closing and correction; the tank
-- dips taken during a shift; the discrepancies the service detects; fuel
-- deliveries into tanks. Volumes and meter indices are whole millilitres,
-- money whole FCFA. Columns added to earlier tables have defaults or accept
-- NULL, so rows written before them stay valid.

-- Largest cash variance (in FCFA, either way) that a closing may show
-- before a monetary discrepancy is raised.
ALTER TABLE organization ADD COLUMN cash_variance_tolerance BIGINT NOT NULL DEFAULT 500;

-- employee_id is the member who worked the pump; opened_by and closed_by
-- are who recorded the opening and the closing. The totals and cash figures
-- are NULL until the shift closes; expected_cash = total_revenue minus the
-- non-cash amounts, cash_variance = counted_cash - expected_cash.
ALTER TABLE shift ADD COLUMN employee_id TEXT REFERENCES account(id);
ALTER TABLE shift ADD COLUMN opened_by TEXT;
ALTER TABLE shift ADD COLUMN closed_at TEXT;
ALTER TABLE shift ADD COLUMN closed_by TEXT;
ALTER TABLE shift ADD COLUMN total_volume_ml BIGINT;
ALTER TABLE shift ADD COLUMN total_revenue BIGINT;
ALTER TABLE shift ADD COLUMN counted_cash BIGINT;
ALTER TABLE shift ADD COLUMN mobile_money_amount BIGINT;
ALTER TABLE shift ADD COLUMN card_amount BIGINT;
ALTER TABLE shift ADD COLUMN other_payment_amount BIGINT;
ALTER TABLE shift ADD COLUMN expected_cash BIGINT;
ALTER TABLE shift ADD COLUMN cash_variance BIGINT;
ALTER TABLE shift ADD COLUMN cash_notes TEXT;
ALTER TABLE shift ADD COLUMN is_corrected INTEGER NOT NULL DEFAULT 0;
ALTER TABLE shift ADD COLUMN correction_note TEXT;
ALTER TABLE shift ADD COLUMN corrected_at TEXT;
ALTER TABLE shift ADD COLUMN corrected_by TEXT;
CREATE INDEX IF NOT EXISTS shift_by_organization ON shift (organization_id, opened_at);
CREATE INDEX IF NOT EXISTS shift_by_organization_status ON shift (organization_id, status, opened_at);
-- A pump is worked by one shift at a time.
CREATE UNIQUE INDEX IF NOT EXISTS shift_open_on_pump ON shift (pump_id) WHERE status = 'open';

-- The price is the one in force when the shift opened; volume_ml (litres
-- sold) and revenue are set at closing and again at correction.
ALTER TABLE shift_reading ADD COLUMN position BIGINT NOT NULL DEFAULT 0;
ALTER TABLE shift_reading ADD COLUMN fuel_type TEXT;
ALTER TABLE shift_reading ADD COLUMN start_index_ml BIGINT NOT NULL DEFAULT 0;
ALTER TABLE shift_reading ADD COLUMN end_index_ml BIGINT;
ALTER TABLE shift_reading ADD COLUMN volume_ml BIGINT;
ALTER TABLE shift_reading ADD COLUMN price_per_liter BIGINT;
ALTER TABLE shift_reading ADD COLUMN revenue BIGINT;

-- A tank measured with the dip stick at the start and the end of a shift:
-- sold_volume_ml is what the shift's nozzles drew from it.
CREATE TABLE IF NOT EXISTS shift_tank_dip (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organization(id),
  shift_id TEXT NOT NULL REFERENCES shift(id),
  tank_id TEXT NOT NULL REFERENCES tank(id),
  opening_volume_ml BIGINT NOT NULL,
  closing_volume_ml BIGINT NOT NULL,
  sold_volume_ml BIGINT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS shift_tank_dip_by_shift ON shift_tank_dip (shift_id);

-- type: gap, volume, monetary, verification; status: pending, accepted,
-- rejected. The values are whole millilitres when unit is 'L' and whole FCFA
-- when it is 'FCFA'; difference = actual_value - expected_value. entity_type
-- and entity_id name what the difference is about (nozzle, tank, shift,
-- verification_reading). previous_shift_id is, for a gap, the shift that
-- left the last end index.
CREATE TABLE IF NOT EXISTS discrepancy (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organization(id),
  station_id TEXT NOT NULL REFERENCES station(id),
  type TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  shift_id TEXT REFERENCES shift(id),
  previous_shift_id TEXT REFERENCES shift(id),
  employee_id TEXT,
  entity_type TEXT NOT NULL,
  entity_id TEXT,
  nozzle_id TEXT,
  tank_id TEXT,
  unit TEXT NOT NULL,
  expected_value BIGINT NOT NULL,
  actual_value BIGINT NOT NULL,
  difference BIGINT NOT NULL,
  detected_at TEXT NOT NULL,
  resolved_by TEXT,
  resolved_at TEXT,
  resolution_notes TEXT
);
CREATE INDEX IF NOT EXISTS discrepancy_by_organization ON discrepancy (organization_id, status, detected_at);
CREATE INDEX IF NOT EXISTS discrepancy_by_shift ON discrepancy (shift_id);

-- Fuel received into a tank, with the tank's volume before and after.
CREATE TABLE IF NOT EXISTS delivery (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organization(id),
  station_id TEXT NOT NULL REFERENCES station(id),
  tank_id TEXT NOT NULL REFERENCES tank(id),
  volume_ml BIGINT NOT NULL CHECK (volume_ml > 0),
  volume_before_ml BIGINT NOT NULL,
  volume_after_ml BIGINT NOT NULL,
  supplier_id TEXT,
  supplier_name TEXT,
  invoice_number TEXT,
  notes TEXT,
  recorded_by TEXT,
  delivered_at TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS delivery_by_organization ON delivery (organization_id, delivered_at);
CREATE INDEX IF NOT EXISTS delivery_by_tank ON delivery (tank_id, delivered_at);
