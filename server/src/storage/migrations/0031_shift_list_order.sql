-- Shift lists are ordered newest first with the id breaking ties; with the id
-- in the index the page is read in order instead of sorted.
DROP INDEX IF EXISTS shift_by_organization;
DROP INDEX IF EXISTS shift_by_organization_status;
CREATE INDEX IF NOT EXISTS shift_by_organization_time ON shift (organization_id, opened_at, id);
CREATE INDEX IF NOT EXISTS shift_by_organization_status_time ON shift (organization_id, status, opened_at, id);
