import { type ChildProcess, execFile, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

import { type Browser, type BrowserContext, chromium, type Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';

const run = promisify(execFile);

export const REPO = resolve(__dirname, '../../..');
export const SERVER_BIN = resolve(
  REPO,
  process.env.TANKORA_SERVER_BIN ?? 'build/main/server/src/app/tankora-server',
);
const PAGES = resolve(REPO, process.env.TANKORA_PAGES ?? 'out');
const START_TIMEOUT_MS = 120_000;

export interface Account {
  email: string;
  password: string;
}

/** One real tankora-server on a loopback port, with a fresh database seeded with the demo. */
export class TestServer {
  readonly dir = mkdtempSync(join(tmpdir(), 'tankora-client-'));
  readonly database = `sqlite:${join(this.dir, 't.db')}`;
  readonly accounts = new Map<string, Account>();
  url = '';
  private port = 0;
  private child: ChildProcess | undefined;
  private log = '';

  /** `historyDays` 0 seeds the demo organization without any worked shift. */
  static async create(options: { historyDays?: number } = {}): Promise<TestServer> {
    if (!existsSync(SERVER_BIN)) {
      throw new Error(
        `tankora-server not found at ${SERVER_BIN}; build it or set TANKORA_SERVER_BIN`,
      );
    }
    if (!existsSync(join(PAGES, 'index.html'))) {
      throw new Error(`${PAGES}/index.html is missing; run "npm run build" first`);
    }
    const server = new TestServer();
    await server.seed(options.historyDays);
    await server.start();
    return server;
  }

  private async seed(historyDays: number | undefined): Promise<void> {
    const credentials = join(this.dir, 'creds.txt');
    await run(SERVER_BIN, [
      'seed-demo',
      '--database',
      this.database,
      '--credentials-file',
      credentials,
      ...(historyDays === undefined ? [] : ['--history-days', String(historyDays)]),
    ]);
    for (const line of readFileSync(credentials, 'utf8').split('\n')) {
      const [role, email, password] = line.trim().split(/\s+/);
      if (role && email && password) this.accounts.set(role, { email, password });
    }
  }

  account(role: string): Account {
    const found = this.accounts.get(role);
    if (!found) throw new Error(`the demo has no ${role} account`);
    return found;
  }

  /** Starts the server; after a stop it comes back on the same port. */
  async start(): Promise<void> {
    const listen = `127.0.0.1:${this.port}`;
    const child = spawn(
      SERVER_BIN,
      ['--listen', listen, '--database', this.database, '--pages', PAGES, '--log-level', 'warning'],
      { stdio: ['ignore', 'pipe', 'pipe'] },
    );
    this.child = child;
    this.url = await new Promise<string>((resolveUrl, reject) => {
      const timer = setTimeout(
        () => reject(new Error(`tankora-server did not start:\n${this.log}`)),
        START_TIMEOUT_MS,
      );
      const read = (chunk: Buffer) => {
        this.log += chunk.toString();
        const match = /listening on (http:\/\/[\d.]+:(\d+))/.exec(this.log);
        if (match) {
          clearTimeout(timer);
          this.port = Number(match[2]);
          resolveUrl(match[1]!);
        }
      };
      child.stdout?.on('data', read);
      child.stderr?.on('data', read);
      child.once('exit', (code) => {
        clearTimeout(timer);
        reject(new Error(`tankora-server exited with ${code}:\n${this.log}`));
      });
    });
  }

  async stop(): Promise<void> {
    const child = this.child;
    this.child = undefined;
    if (!child || child.exitCode !== null) return;
    const exited = new Promise<void>((done) => child.once('exit', () => done()));
    child.kill('SIGTERM');
    const killer = setTimeout(() => child.kill('SIGKILL'), 5_000);
    await exited;
    clearTimeout(killer);
  }

  async dispose(): Promise<void> {
    await this.stop();
    rmSync(this.dir, { recursive: true, force: true });
  }

  /** The 6-digit code of the last mail sent to an address, waiting for it to arrive. */
  async emailCode(to: string): Promise<string> {
    const deadline = Date.now() + 15_000;
    for (;;) {
      try {
        const { stdout } = await run(SERVER_BIN, [
          'mail-outbox',
          '--database',
          this.database,
          '--to',
          to,
        ]);
        const code = /\b(\d{6})\b/.exec(stdout)?.[1];
        if (code) return code;
      } catch {
        // No mail yet.
      }
      if (Date.now() > deadline) throw new Error(`no code was mailed to ${to}`);
      await new Promise((wait) => setTimeout(wait, 250));
    }
  }
}

export function launchChromium(): Promise<Browser> {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

/** A fresh browser profile that speaks English, to show that French is the default anyway. */
export function newContext(browser: Browser, server: TestServer): Promise<BrowserContext> {
  return browser.newContext({
    baseURL: server.url,
    locale: 'en-US',
    viewport: { width: 1280, height: 900 },
  });
}

export async function signIn(page: Page, account: Account): Promise<void> {
  await page.goto('/login');
  await page.locator('#clerk-email').fill(account.email);
  await page.locator('#clerk-password').fill(account.password);
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();
  await page.waitForURL('**/dashboard');
}

export function sidebarNav(page: Page) {
  return page
    .getByRole('complementary', { name: 'Dashboard sidebar' })
    .getByRole('navigation', { name: 'Dashboard sidebar navigation' });
}

export interface BrowserSuiteOptions {
  /** Days of worked shifts in the demo; the seed's own default when absent. */
  historyDays?: number;
  /** Pins the interface language before any page script runs. */
  language?: 'en' | 'fr';
  /** A demo role signed in before each test. */
  signInAs?: string;
  /** One page for the whole file, for tests that follow on from each other. */
  sharedPage?: boolean;
}

export interface BrowserSuite {
  readonly server: TestServer;
  readonly browser: Browser;
  readonly context: BrowserContext;
  readonly page: Page;
}

/**
 * One seeded server and one Chromium for the file, and a fresh profile and
 * page for each test (or one for all with `sharedPage`).
 */
export function browserSuite(options: BrowserSuiteOptions = {}): BrowserSuite {
  const state: Partial<{ -readonly [K in keyof BrowserSuite]: BrowserSuite[K] }> = {};
  const required = <K extends keyof BrowserSuite>(key: K): BrowserSuite[K] => {
    const value = state[key];
    if (value === undefined) throw new Error(`the browser suite has no ${key} yet`);
    return value as BrowserSuite[K];
  };
  const openPage = async () => {
    state.context = await newContext(required('browser'), required('server'));
    const page = await state.context.newPage();
    const { language } = options;
    if (language) {
      await page.addInitScript((chosen) => localStorage.setItem('tankora-lang', chosen), language);
    }
    if (options.signInAs) await signIn(page, required('server').account(options.signInAs));
    state.page = page;
  };
  const closePage = async () => {
    await state.context?.close();
    state.context = undefined;
    state.page = undefined;
  };

  beforeAll(async () => {
    [state.server, state.browser] = await Promise.all([
      TestServer.create({ historyDays: options.historyDays }),
      launchChromium(),
    ]);
    if (options.sharedPage) await openPage();
  });
  afterAll(async () => {
    await closePage();
    await state.browser?.close();
    await state.server?.dispose();
  });
  if (!options.sharedPage) {
    beforeEach(openPage);
    afterEach(closePage);
  }

  return {
    get server() {
      return required('server');
    },
    get browser() {
      return required('browser');
    },
    get context() {
      return required('context');
    },
    get page() {
      return required('page');
    },
  };
}
