-- Organizations, their members and role entries, platform administrators,
-- the audit trail and stored notifications.

CREATE TABLE IF NOT EXISTS organization (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  slug TEXT NOT NULL UNIQUE,
  contact_email TEXT,
  contact_phone TEXT,
  address TEXT,
  -- pending, approved, rejected, suspended, closed
  approval_status TEXT NOT NULL DEFAULT 'pending',
  -- Language of generated documents (reports); the pages keep their own choice.
  language TEXT NOT NULL DEFAULT 'fr',
  created_by TEXT REFERENCES account(id),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

-- One organization per account.
CREATE TABLE IF NOT EXISTS membership (
  user_id TEXT PRIMARY KEY REFERENCES account(id),
  organization_id TEXT NOT NULL REFERENCES organization(id),
  phone TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS membership_by_organization ON membership (organization_id);

-- Role entries in the order they were granted (position): the primary role
-- rule lets the earlier entry win a tie of ranks.
CREATE TABLE IF NOT EXISTS member_role (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES membership(user_id),
  organization_id TEXT NOT NULL REFERENCES organization(id),
  role TEXT NOT NULL,
  station_id TEXT,
  position BIGINT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS member_role_by_user ON member_role (user_id, position);
CREATE INDEX IF NOT EXISTS member_role_by_station ON member_role (organization_id, station_id);

CREATE TABLE IF NOT EXISTS platform_admin (
  user_id TEXT PRIMARY KEY REFERENCES account(id),
  can_view_all_orgs INTEGER NOT NULL DEFAULT 1,
  can_approve_orgs INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL
);

-- Who changed what, when. organization_id is null for platform-level changes.
CREATE TABLE IF NOT EXISTS audit_entry (
  id TEXT PRIMARY KEY,
  organization_id TEXT,
  actor_user_id TEXT,
  action TEXT NOT NULL,
  entity_type TEXT NOT NULL,
  entity_id TEXT,
  details TEXT NOT NULL DEFAULT '{}',
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS audit_entry_by_organization ON audit_entry (organization_id, created_at);
CREATE INDEX IF NOT EXISTS audit_entry_by_time ON audit_entry (created_at);

CREATE TABLE IF NOT EXISTS notification (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organization(id),
  user_id TEXT NOT NULL REFERENCES account(id),
  type TEXT NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL,
  link TEXT,
  is_read INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS notification_by_user ON notification (user_id, is_read, created_at);
