-- Accounts, sessions and the short-lived secrets of the identity service.
-- Secrets handed to browsers (session cookies, bearer tokens, e-mail codes,
-- tickets, provider states) are kept only as SHA-256 digests; passwords only as
-- Argon2id hashes. These tables reference nothing outside this file.

CREATE TABLE IF NOT EXISTS account (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT,
  first_name TEXT,
  last_name TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS auth_session (
  id TEXT PRIMARY KEY,
  cookie_digest TEXT NOT NULL UNIQUE,
  account_id TEXT NOT NULL REFERENCES account(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  last_used_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  ended_at TEXT
);

CREATE INDEX IF NOT EXISTS auth_session_account ON auth_session(account_id);

CREATE INDEX IF NOT EXISTS auth_session_expiry ON auth_session(expires_at);

CREATE TABLE IF NOT EXISTS bearer_token (
  digest TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES auth_session(id) ON DELETE CASCADE,
  expires_at TEXT NOT NULL
);

CREATE INDEX IF NOT EXISTS bearer_token_session ON bearer_token(session_id);

CREATE INDEX IF NOT EXISTS bearer_token_expiry ON bearer_token(expires_at);

CREATE TABLE IF NOT EXISTS sign_up (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  first_name TEXT,
  last_name TEXT,
  code_digest TEXT,
  code_expires_at TEXT,
  code_attempts_left INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  completed_at TEXT
);

CREATE INDEX IF NOT EXISTS sign_up_expiry ON sign_up(expires_at);

CREATE TABLE IF NOT EXISTS auth_ticket (
  digest TEXT PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('invitation', 'password_reset')),
  email TEXT NOT NULL,
  account_id TEXT REFERENCES account(id) ON DELETE CASCADE,
  invitation_id TEXT,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  used_at TEXT
);

CREATE INDEX IF NOT EXISTS auth_ticket_expiry ON auth_ticket(expires_at);

CREATE TABLE IF NOT EXISTS oauth_state (
  digest TEXT PRIMARY KEY,
  provider TEXT NOT NULL,
  redirect_url TEXT NOT NULL,
  redirect_url_complete TEXT NOT NULL,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  used_at TEXT
);

CREATE INDEX IF NOT EXISTS oauth_state_expiry ON oauth_state(expires_at);

CREATE TABLE IF NOT EXISTS rate_limit (
  bucket TEXT PRIMARY KEY,
  window_start TEXT NOT NULL,
  hits INTEGER NOT NULL
);

CREATE INDEX IF NOT EXISTS rate_limit_window ON rate_limit(window_start);

-- seq orders mails queued within the same millisecond.
CREATE TABLE IF NOT EXISTS mail_outbox (
  id TEXT PRIMARY KEY,
  seq BIGINT NOT NULL,
  recipient TEXT NOT NULL,
  subject TEXT NOT NULL,
  body TEXT,
  created_at TEXT NOT NULL,
  sent_at TEXT,
  error TEXT
);

CREATE INDEX IF NOT EXISTS mail_outbox_recipient ON mail_outbox(recipient, seq);
