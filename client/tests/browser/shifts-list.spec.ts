import { readFile } from 'node:fs/promises';

import type { Browser, BrowserContext, Page, Response } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { launchChromium, newContext, signIn, TestServer } from './harness';

interface ShiftItem {
  id: string;
  status: string;
  totalLitersSold: number | null;
  totalRevenue: number | null;
}
interface ShiftList {
  items: ShiftItem[];
  total: number;
}
interface ReportResult {
  data: string;
  filename: string;
  format: string;
}

let browser: Browser;
let context: BrowserContext;
let page: Page;

beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});

async function openAs(server: TestServer, role: string) {
  context = await newContext(browser, server);
  page = await context.newPage();
  // English keeps the assertions on the texts the pages are written against.
  await page.addInitScript(() => localStorage.setItem('tankora-lang', 'en'));
  await signIn(page, server.account(role));
}

/** Calls travel in batches: finds one procedure's input and answer in a response. */
function callOf(response: Response, path: string): number {
  const url = new URL(response.url());
  if (!url.pathname.startsWith('/trpc/')) return -1;
  return url.pathname.slice('/trpc/'.length).split(',').indexOf(path);
}

function waitForCall(path: string, input?: (value: Record<string, unknown>) => boolean) {
  return page.waitForResponse((response) => {
    const at = callOf(response, path);
    if (at < 0) return false;
    if (!input) return true;
    const inputs = JSON.parse(new URL(response.url()).searchParams.get('input') ?? '{}');
    return input((inputs as Record<string, Record<string, unknown>>)[String(at)] ?? {});
  });
}

async function resultOf<T>(response: Response, path: string): Promise<T> {
  const body = (await response.json()) as { result: { data: T } }[];
  return body[callOf(response, path)]!.result.data;
}

const rows = () => page.getByTestId('shift-row');
const pagingLine = () => page.getByRole('navigation', { name: 'Pagination' }).locator('p');
const figure = (title: string) =>
  page
    .getByTestId('shift-figures')
    .locator('div.p-5', { has: page.getByText(title, { exact: true }) });
const digits = (text: string | null) => Number((text ?? '').replace(/\D/g, ''));

async function openList(): Promise<ShiftList> {
  const answer = waitForCall('shift.list');
  await page.goto('/dashboard/shifts');
  const list = await resultOf<ShiftList>(await answer, 'shift.list');
  await rows().first().waitFor();
  return list;
}

describe('the shifts list of the demo organization', () => {
  let server: TestServer;

  beforeAll(async () => {
    server = await TestServer.create();
  });
  afterAll(async () => {
    await server?.dispose();
  });
  beforeEach(async () => {
    await openAs(server, 'station_manager');
  });
  afterEach(async () => {
    await context.close();
  });

  it('shows a row per shift of the first page and the page figures from those rows', async () => {
    const list = await openList();
    expect(list.total).toBeGreaterThan(50);
    expect(list.items).toHaveLength(50);
    expect(await rows().count()).toBe(50);
    expect(await pagingLine().textContent()).toBe(`Showing 1–50 of ${list.total}`);

    expect(digits(await figure('Shifts').textContent())).toBe(list.total);
    const revenue = list.items.reduce((sum, item) => sum + (item.totalRevenue ?? 0), 0);
    expect(digits(await figure('Revenue').textContent())).toBe(revenue);
    const liters = list.items.reduce((sum, item) => sum + (item.totalLitersSold ?? 0), 0);
    const litersText = (await figure('Liters Sold').textContent()) ?? '';
    expect(litersText).toMatch(/ L/);
    expect(Number(litersText.replace(/[^\d,]/g, '').replace(',', '.'))).toBeCloseTo(liters, 1);
    const open = list.items.filter((item) => item.status === 'open').length;
    const active = (await figure('Active').textContent()) ?? '';
    expect(active).toContain(open > 0 ? 'shifts in progress' : 'all closed');

    // The rows follow the service's order, and the badges its codes.
    const badges = await rows().getByTestId('shift-status').allTextContents();
    const expected = list.items.map((item) =>
      item.status === 'open' ? 'Live' : item.status === 'closed_zero_sales' ? 'Zero' : 'Closed',
    );
    expect(badges).toEqual(expected);
    const firstOpen = list.items.findIndex((item) => item.status === 'open');
    if (firstOpen >= 0) {
      expect(await rows().nth(firstOpen).getByTestId('shift-duration').textContent()).toBe(
        'In progress',
      );
      expect(await rows().nth(firstOpen).getByTestId('shift-times').textContent()).not.toContain(
        '→',
      );
    }
  });

  it('pages forward and back, and a new filter returns to the first page', async () => {
    const list = await openList();
    const firstPageIds = list.items.map((item) => item.id);

    const second = waitForCall('shift.list', (input) => input.offset === 50);
    await page.getByRole('button', { name: 'Next' }).click();
    const secondList = await resultOf<ShiftList>(await second, 'shift.list');
    await expect
      .poll(() => pagingLine().textContent())
      .toBe(`Showing 51–${Math.min(100, list.total)} of ${list.total}`);
    expect(await rows().count()).toBe(secondList.items.length);
    expect(secondList.items.some((item) => firstPageIds.includes(item.id))).toBe(false);
    expect(await page.getByRole('button', { name: 'Previous' }).isEnabled()).toBe(true);

    await page.getByRole('button', { name: 'Previous' }).click();
    await expect.poll(() => pagingLine().textContent()).toBe(`Showing 1–50 of ${list.total}`);
    expect(await page.getByRole('button', { name: 'Previous' }).isDisabled()).toBe(true);

    // From page 2, choosing "Open" asks for the first page of open shifts.
    await page.getByRole('button', { name: 'Next' }).click();
    await expect.poll(() => pagingLine().textContent()).toContain('Showing 51–');
    const filtered = waitForCall('shift.list', (input) => input.status === 'open');
    await page.getByLabel('Filter by status').selectOption('open');
    const response = await filtered;
    const inputs = JSON.parse(new URL(response.url()).searchParams.get('input') ?? '{}');
    expect(inputs[String(callOf(response, 'shift.list'))]).toEqual({
      status: 'open',
      limit: 50,
      offset: 0,
    });
    const open = await resultOf<ShiftList>(response, 'shift.list');
    expect(open.total).toBeGreaterThan(0);
    await expect.poll(() => rows().count()).toBe(open.items.length);
    const badges = await rows().getByTestId('shift-status').allTextContents();
    expect(new Set(badges)).toEqual(new Set(['Live']));
    expect(digits(await figure('Active').textContent())).toBe(open.items.length);
  });

  it('opens the detail address of the row clicked', async () => {
    const list = await openList();
    await rows().nth(2).click();
    await page.waitForURL(`**/dashboard/shifts/${encodeURIComponent(list.items[2]!.id)}`);
  });

  it.each([
    ['shift-export-csv', 'csv'],
    ['shift-export-pdf', 'pdf'],
  ])(
    'saves the report of %s under the service name with its exact content',
    async (button, format) => {
      await openList();
      const answer = waitForCall('report.shiftReport');
      const download = page.waitForEvent('download');
      await page.getByTestId(button).click();
      const report = await resultOf<ReportResult>(await answer, 'report.shiftReport');
      const saved = await download;

      expect(report.format).toBe(format);
      expect(report.data.length).toBeGreaterThan(0);
      expect(saved.suggestedFilename()).toBe(report.filename);
      expect(report.filename.endsWith(`.${format}`)).toBe(true);
      const bytes = await readFile((await saved.path())!);
      if (format === 'pdf') {
        expect(bytes.subarray(0, 5).toString('latin1')).toBe('%PDF-');
        expect(bytes.equals(Buffer.from(report.data, 'base64'))).toBe(true);
      } else {
        expect(bytes.equals(Buffer.from(report.data, 'utf8'))).toBe(true);
        expect(bytes.toString('utf8').split('\n')[0]).toContain('Station');
      }
      // The period is the last 30 days up to the press, whatever the filter.
      const inputs = JSON.parse(
        new URL((await answer).url()).searchParams.get('input') ?? '{}',
      ) as Record<string, { dateFrom: string; dateTo: string; format?: string }>;
      const input = Object.values(inputs).find((value) => 'dateFrom' in value)!;
      expect(input.format).toBe(format === 'pdf' ? 'pdf' : undefined);
      const days = (Date.parse(input.dateTo) - Date.parse(input.dateFrom)) / 86_400_000;
      expect(Math.round(days)).toBe(30);
      expect(Math.abs(Date.now() - Date.parse(input.dateTo))).toBeLessThan(60_000);
      await expect.poll(() => page.getByTestId(button).isEnabled()).toBe(true);
    },
  );
});

describe('an organization without any shift', () => {
  let server: TestServer;

  beforeAll(async () => {
    server = await TestServer.create({ historyDays: 0 });
  });
  afterAll(async () => {
    await server?.dispose();
  });
  afterEach(async () => {
    await context.close();
  });

  it('shows the empty panel, no figures, and saves nothing on either export', async () => {
    await openAs(server, 'proprietor');
    const answer = waitForCall('shift.list');
    await page.goto('/dashboard/shifts');
    const list = await resultOf<ShiftList>(await answer, 'shift.list');
    expect(list.total).toBe(0);
    await page.getByText('No shifts found').waitFor();
    await page.getByText('Shifts will appear here once employees start working.').waitFor();
    expect(await page.getByTestId('shift-figures').count()).toBe(0);
    expect(await rows().count()).toBe(0);

    let downloads = 0;
    page.on('download', () => (downloads += 1));

    // Held on its way to the service, an export shows its state on both buttons.
    let release = () => {};
    const held = new Promise<void>((done) => (release = done));
    await page.route('**/trpc/report.shiftReport*', async (route) => {
      await held;
      await route.continue();
    });
    await page.getByTestId('shift-export-csv').click();
    await expect
      .poll(() => page.getByTestId('shift-export-csv').textContent())
      .toBe('Exporting...');
    expect(await page.getByTestId('shift-export-csv').isDisabled()).toBe(true);
    expect(await page.getByTestId('shift-export-pdf').isDisabled()).toBe(true);
    expect(await page.getByTestId('shift-export-pdf').textContent()).toBe('Export PDF');
    const first = waitForCall('report.shiftReport');
    release();
    expect((await resultOf<ReportResult>(await first, 'report.shiftReport')).data).toBe('');
    await page.getByText('No data to export for this period').first().waitFor();
    await page.unroute('**/trpc/report.shiftReport*');

    for (const button of ['shift-export-csv', 'shift-export-pdf']) {
      const report = waitForCall('report.shiftReport');
      await page.getByTestId(button).click();
      expect((await resultOf<ReportResult>(await report, 'report.shiftReport')).data).toBe('');
      await page.getByText('No data to export for this period').first().waitFor();
      await expect.poll(() => page.getByTestId(button).isEnabled()).toBe(true);
    }

    // A report that never arrives is reported, and the buttons come back.
    await page.route('**/trpc/report.shiftReport*', (route) => route.abort());
    await page.getByTestId('shift-export-pdf').click();
    await page.locator('[data-sonner-toast][data-type="error"]').first().waitFor();
    await expect.poll(() => page.getByTestId('shift-export-pdf').isEnabled()).toBe(true);
    expect(downloads).toBe(0);
  });
});
