-- The shift list's total, with or without a status, counted from this narrow
-- index alone rather than by reading every shift of the organization.
CREATE INDEX IF NOT EXISTS shift_count_by_organization_status ON shift (organization_id, status);
-- The shift report's figures read from the index, without visiting the readings.
CREATE INDEX IF NOT EXISTS shift_reading_by_shift_figures
  ON shift_reading (shift_id, fuel_type, position, volume_ml, revenue);
-- A prefix of the index above.
DROP INDEX IF EXISTS shift_reading_by_shift;
