// Starts the real tankora-server on a loopback port for integration suites,
// on SQLite or on the throwaway PostgreSQL cluster of scripts/with-postgres.sh,
// and speaks its wire forms.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, "../../..");
export const serverBinary =
  process.env.TANKORA_SERVER_BIN ?? path.join(repoRoot, "build/main/server/src/app/tankora-server");
export const fixturePages = path.join(here, "fixture-pages");

// The backends every suite runs on. PostgreSQL is required when the suite runs
// under scripts/with-postgres.sh (make test); a developer without it still gets
// the SQLite runs, and is told so.
export function backends() {
  if (process.env.TANKORA_TEST_POSTGRES_URL) return ["sqlite", "postgresql"];
  if (process.env.TANKORA_REQUIRE_POSTGRES === "1")
    throw new Error("TANKORA_TEST_POSTGRES_URL is not set: run under scripts/with-postgres.sh");
  console.warn("PostgreSQL runs skipped: TANKORA_TEST_POSTGRES_URL is not set");
  return ["sqlite"];
}

let databaseCounter = 0;

// A new empty database for one server.
export function freshDatabase(backend, folder) {
  if (backend === "sqlite") return `sqlite:${path.join(folder, "tankora.db")}`;
  const admin = process.env.TANKORA_TEST_POSTGRES_URL;
  const name = `it_${process.pid}_${Date.now()}_${databaseCounter++}`;
  execFileSync("psql", [admin, "-q", "-v", "ON_ERROR_STOP=1", "-c", `CREATE DATABASE ${name}`]);
  const url = new URL(admin);
  url.pathname = `/${name}`;
  return url.toString();
}

// Runs one SQL statement on a database (fixtures the procedures cannot make yet).
export function runSql(databaseUrl, statement) {
  if (databaseUrl.startsWith("sqlite:")) {
    execFileSync("sqlite3", [databaseUrl.slice("sqlite:".length), statement]);
  } else {
    execFileSync("psql", [databaseUrl, "-q", "-v", "ON_ERROR_STOP=1", "-c", statement]);
  }
}

export function runCommand(args) {
  return execFileSync(serverBinary, args, { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
}

// Starts a server; `seed` fills the demo organization first.
export async function startServer({ backend = "sqlite", seed = true, pages = fixturePages, extraArgs = [] } = {}) {
  const folder = mkdtempSync(path.join(tmpdir(), "tankora-it-"));
  const database = freshDatabase(backend, folder);
  let accounts = [];
  if (seed) {
    const credentialsFile = path.join(folder, "credentials.txt");
    runCommand(["seed-demo", "--database", database, "--credentials-file", credentialsFile]);
    accounts = readFileSync(credentialsFile, "utf8")
      .trim()
      .split("\n")
      .map((line) => {
        const [role, email, password] = line.split(" ");
        return { role, email, password };
      });
  }
  const child = spawn(
    serverBinary,
    ["--listen", "127.0.0.1:0", "--database", database, "--pages", pages, "--threads", "4", ...extraArgs],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  let log = "";
  child.stderr.on("data", (chunk) => (log += chunk));
  const origin = await new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error(`server did not start:\n${log}`)), 15000);
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const match = out.match(/listening on (http:\/\/[^\s]+)/);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`server exited with ${code}:\n${log}`));
    });
  });
  const exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
  return {
    origin,
    database,
    accounts,
    account: (role) => accounts.find((a) => a.role === role),
    log: () => log,
    exited,
    child,
    lastMail: (to) => runCommand(["mail-outbox", "--database", database, "--to", to]),
    async stop() {
      if (child.exitCode === null) child.kill("SIGTERM");
      const outcome = await exited;
      rmSync(folder, { recursive: true, force: true });
      return outcome;
    },
  };
}

// A browser-like client: keeps the session cookie, asks for bearer tokens.
export class browser {
  constructor(origin) {
    this.origin = origin;
    this.cookie = "";
  }

  async auth(method, pathName, body) {
    const headers = { origin: this.origin };
    if (this.cookie) headers.cookie = this.cookie;
    if (body !== undefined) headers["content-type"] = "application/json";
    const response = await fetch(this.origin + pathName, {
      method,
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
      redirect: "manual",
    });
    for (const setCookie of response.headers.getSetCookie()) {
      const [pair] = setCookie.split(";");
      if (pair.startsWith("tankora_session=")) this.cookie = pair.endsWith("=") ? "" : pair;
    }
    const text = await response.text();
    return { status: response.status, body: text ? JSON.parse(text) : null };
  }

  async signIn(email, password) {
    const answer = await this.auth("POST", "/auth/v1/sign-ins", { identifier: email, password });
    if (answer.status !== 200) throw new Error(`sign-in failed: ${JSON.stringify(answer.body)}`);
    return answer.body;
  }

  async token() {
    const answer = await this.auth("POST", "/auth/v1/tokens", {});
    return answer.status === 200 ? answer.body.jwt : null;
  }
}

export async function signedIn(server, role) {
  const account = server.account(role);
  const b = new browser(server.origin);
  await b.signIn(account.email, account.password);
  return { browser: b, token: await b.token(), account };
}

// GET /trpc/<paths>?batch=1&input=<map>
export async function query(origin, paths, inputMap, token) {
  const url = `${origin}/trpc/${paths.join(",")}?batch=1&input=${encodeURIComponent(JSON.stringify(inputMap ?? {}))}`;
  const response = await fetch(url, { headers: token ? { authorization: `Bearer ${token}` } : {} });
  return { status: response.status, text: await response.clone().text(), body: await response.json() };
}

// POST /trpc/<paths>?batch=1 with the input map as body
export async function mutate(origin, paths, inputMap, token) {
  const headers = { "content-type": "application/json" };
  if (token) headers.authorization = `Bearer ${token}`;
  const response = await fetch(`${origin}/trpc/${paths.join(",")}?batch=1`, {
    method: "POST",
    headers,
    body: JSON.stringify(inputMap ?? {}),
  });
  return { status: response.status, body: await response.json() };
}

// The data of a one-call batch, or a thrown error naming the failure.
export async function call(origin, kind, pathName, input, token) {
  const map = input === undefined ? {} : { 0: input };
  const answer = kind === "query" ? await query(origin, [pathName], map, token) : await mutate(origin, [pathName], map, token);
  const [element] = answer.body;
  if (element.error) {
    const error = new Error(element.error.message);
    error.code = element.error.data.code;
    throw error;
  }
  return element.result.data;
}
