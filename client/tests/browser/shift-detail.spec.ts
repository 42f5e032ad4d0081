import { describe, expect, it } from 'vitest';

import type { Shift, ShiftSummary } from '../../operations/shifts/api/shift-api';
import { browserSuite } from './harness';

const suite = browserSuite({ language: 'en', signInAs: 'station_manager' });

/** Right after sign-in the identity library may still be restoring the session. */
async function sessionReady(): Promise<void> {
  await suite.page.waitForFunction(
    () => (window as unknown as { Clerk?: { session?: unknown } }).Clerk?.session,
  );
}

/** A read through the signed-in page's own session, as the pages make it. */
async function query<T>(path: string, input: unknown): Promise<T> {
  await sessionReady();
  return suite.page.evaluate(
    async ({ path, input }) => {
      const clerk = (
        window as unknown as { Clerk: { session: { getToken(): Promise<string | null> } } }
      ).Clerk;
      const token = await clerk.session.getToken();
      const url = `/trpc/${path}?batch=1&input=${encodeURIComponent(JSON.stringify({ 0: input }))}`;
      const response = await fetch(url, { headers: { Authorization: `Bearer ${token}` } });
      const [element] = (await response.json()) as [
        { result?: { data: unknown }; error?: { message: string } },
      ];
      if (!element.result) throw new Error(`${path} failed: ${element.error?.message}`);
      return element.result.data;
    },
    { path, input },
  ) as Promise<T>;
}

const HOUR_MS = 3_600_000;

/** Closed, not corrected and ended well inside the service's 48-hour window. */
async function correctableShifts(): Promise<ShiftSummary[]> {
  const { items } = await query<{ items: ShiftSummary[] }>('shift.list', {
    status: 'closed',
    limit: 100,
    offset: 0,
  });
  const found = items.filter(
    (shift) =>
      !shift.isCorrected &&
      shift.endedAt !== null &&
      Date.now() - Date.parse(shift.endedAt) < 40 * HOUR_MS &&
      (shift.totalLitersSold ?? 0) > 0,
  );
  expect(found.length, 'the demo has recent closed shifts to correct').toBeGreaterThan(0);
  return found;
}

const shiftById = (id: string) => query<Shift | null>('shift.getById', { id });

/** Texts compared without their grouping blanks (narrow, no-break or plain). */
const squash = (text: string | null) => (text ?? '').replace(/[\s\u00a0\u202f]/g, '');
const litres = (value: number) => squash(value.toLocaleString('fr-FR'));
const francs = (value: number) => squash(value.toLocaleString('fr-FR'));

async function openShift(id: string) {
  await suite.page.goto(`/dashboard/shifts/${id}`);
  await suite.page.getByRole('heading', { level: 1, name: `Shift #${id.slice(0, 8)}` }).waitFor();
}

const dialog = () => suite.page.getByRole('dialog');
const readingRows = () => suite.page.getByTestId('reading-row');
const readingsTotal = () => suite.page.getByTestId('readings-total');

describe('shift detail', () => {
  it("shows a closed shift's header, figures, cash, fuel mix and readings as the service computed them", async () => {
    const [summary] = await correctableShifts();
    const shift = (await shiftById(summary!.id))!;
    await openShift(shift.id);

    const header = suite.page.getByTestId('shift-header');
    expect(await header.getByText('Closed', { exact: true }).count()).toBe(1);
    expect(await header.getByText('Corrected', { exact: true }).count()).toBe(0);
    await suite.page.getByRole('button', { name: 'Correct', exact: true }).waitFor();
    if (shift.stationName) expect(await header.textContent()).toContain(shift.stationName);
    if (shift.employeeName) expect(await header.textContent()).toContain(shift.employeeName);

    // The page adds the readings up; the service's own totals must come out the same.
    const revenue = shift.nozzleReadings.reduce((sum, r) => sum + (r.revenue ?? 0), 0);
    const sold = shift.nozzleReadings.reduce((sum, r) => sum + (r.litersSold ?? 0), 0);
    expect(revenue).toBe(shift.totalRevenue);
    expect(sold).toBeCloseTo(shift.totalLitersSold ?? 0, 3);

    const figures = squash(await suite.page.getByTestId('shift-figures').textContent());
    expect(figures).toContain(`Revenue${francs(revenue)}FCFA`);
    expect(figures).toContain(`Volume${litres(shift.totalLitersSold!)}L`);
    expect(figures).toContain(`AvgPrice/L${francs(Math.round(revenue / sold))}FCFA`);
    expect(figures).toMatch(/Duration(\d+h)?\d+m/);

    const cash = squash(await suite.page.getByTestId('cash-card').textContent());
    expect(cash).toContain(`Expectedcash${francs(shift.expectedCash!)}FCFA`);
    expect(cash).toContain(`Cashcounted${francs(shift.countedCash ?? 0)}FCFA`);

    const fuels = new Set(shift.nozzleReadings.map((r) => r.fuelType ?? 'unknown'));
    expect(await suite.page.getByTestId('fuel-group').count()).toBe(fuels.size);

    expect(await readingRows().count()).toBe(shift.nozzleReadings.length);
    for (const [index, reading] of shift.nozzleReadings.entries()) {
      const row = squash(await readingRows().nth(index).textContent());
      expect(row).toContain(`${litres(reading.litersSold!)}L`);
      expect(row).toContain(`${francs(reading.revenue!)}FCFA`);
    }
    const total = squash(await readingsTotal().textContent());
    expect(total).toBe(`Total${litres(shift.totalLitersSold!)}L${francs(revenue)}FCFA`);
  });

  it('keeps the dialog and what was typed when the service refuses an end index below the start', async () => {
    const shifts = await correctableShifts();
    const shift = (await shiftById(shifts.at(-1)!.id))!;
    await openShift(shift.id);
    await suite.page.getByRole('button', { name: 'Correct', exact: true }).click();

    const first = shift.nozzleReadings[0]!;
    const field = dialog().getByLabel(
      `Corrected End Index for #1${first.fuelType ? ` (${first.fuelType.toUpperCase()})` : ''}`,
    );
    expect(Number(await field.inputValue())).toBe(first.endIndex);
    const submit = dialog().getByRole('button', { name: 'Submit Correction' });
    expect(await submit.isDisabled()).toBe(true);

    const below = String(Math.trunc(first.startIndex) - 1);
    await field.fill(below);
    await dialog().getByLabel('Reason').fill('Meter read twice');
    await submit.click();
    await suite.page.getByText(/must not be below the start index/).waitFor();
    expect(await dialog().isVisible()).toBe(true);
    expect(await field.inputValue()).toBe(below);
    expect(await dialog().getByLabel('Reason').inputValue()).toBe('Meter read twice');

    const unchanged = (await shiftById(shift.id))!;
    expect(unchanged.isCorrected).toBe(false);
    expect(unchanged.totalLitersSold).toBe(shift.totalLitersSold);
  });

  it('corrects a closed shift: toast, chip, note, new litres, and no second correction', async () => {
    const [summary] = await correctableShifts();
    const shift = (await shiftById(summary!.id))!;
    await openShift(shift.id);
    await suite.page.getByRole('button', { name: 'Correct', exact: true }).click();

    const first = shift.nozzleReadings[0]!;
    const corrected = Math.trunc(first.endIndex!) + 10;
    await dialog()
      .getByLabel(/^Corrected End Index for #1\b/)
      .fill(String(corrected));
    await dialog().getByLabel('Reason').fill('Pump 1 display was misread at close');
    await dialog().getByRole('button', { name: 'Submit Correction' }).click();

    await suite.page.getByText('Shift corrected successfully').waitFor();
    await dialog().waitFor({ state: 'detached' });
    const header = suite.page.getByTestId('shift-header');
    await header.getByText('Corrected', { exact: true }).waitFor();
    expect(await suite.page.getByRole('button', { name: 'Correct', exact: true }).count()).toBe(0);
    expect(await suite.page.getByTestId('correction-note').textContent()).toContain(
      'Pump 1 display was misread at close',
    );

    const expectedLitres = Math.round((corrected - first.startIndex) * 1000) / 1000;
    await expect
      .poll(async () => squash(await readingRows().first().textContent()))
      .toContain(`${litres(expectedLitres)}L`);

    const after = (await shiftById(shift.id))!;
    expect(after.isCorrected).toBe(true);
    expect(after.nozzleReadings[0]!.litersSold).toBeCloseTo(expectedLitres, 3);
    // Nozzles left as they were keep their litres to the centilitre.
    expect(after.nozzleReadings.slice(1).map((r) => r.litersSold)).toEqual(
      shift.nozzleReadings.slice(1).map((r) => r.litersSold),
    );
    expect(squash(await readingsTotal().textContent())).toContain(
      `Total${litres(after.totalLitersSold!)}L`,
    );

    // A reload still offers no second correction.
    await openShift(shift.id);
    await header.getByText('Corrected', { exact: true }).waitFor();
    expect(await suite.page.getByRole('button', { name: 'Correct', exact: true }).count()).toBe(0);
  });

  it('shows the index gap and volume discrepancy cards of the shifts where the service found them', async () => {
    await sessionReady();
    const found = await suite.page.evaluate(async () => {
      const clerk = (
        window as unknown as { Clerk: { session: { getToken(): Promise<string | null> } } }
      ).Clerk;
      const token = await clerk.session.getToken();
      const get = async (path: string, input: unknown) => {
        const url = `/trpc/${path}?batch=1&input=${encodeURIComponent(JSON.stringify({ 0: input }))}`;
        const response = await fetch(url, { headers: { Authorization: `Bearer ${token}` } });
        return ((await response.json()) as [{ result: { data: unknown } }])[0].result.data;
      };
      let gap: unknown = null;
      let volume: unknown = null;
      for (let offset = 0; offset < 2000 && !(gap && volume); offset += 200) {
        const list = (await get('shift.list', { status: 'closed', limit: 200, offset })) as {
          items: { id: string }[];
        };
        if (list.items.length === 0) break;
        for (const item of list.items) {
          const shift = (await get('shift.getById', { id: item.id })) as {
            gapDiscrepancies: unknown[];
            volumeDiscrepancies: unknown[];
          };
          if (!gap && shift.gapDiscrepancies.length > 0) gap = shift;
          if (!volume && shift.volumeDiscrepancies.length > 0) volume = shift;
          if (gap && volume) break;
        }
      }
      return { gap, volume } as { gap: Shift | null; volume: Shift | null };
    });
    expect(found.gap, 'the demo has a shift with an index gap').not.toBeNull();
    expect(found.volume, 'the demo has a shift with a volume discrepancy').not.toBeNull();

    const gapShift = found.gap!;
    await openShift(gapShift.id);
    const gapCard = suite.page.getByTestId('gap-card');
    const gapSum = gapShift.gapDiscrepancies.reduce((sum, gap) => sum + gap.gapLiters, 0);
    expect(squash(await gapCard.textContent())).toContain(
      `${litres(Math.round(gapSum * 1000) / 1000)}litersunaccounted`,
    );
    expect(await gapCard.getByTestId('discrepancy-block').count()).toBe(
      gapShift.gapDiscrepancies.length,
    );
    const firstGap = gapShift.gapDiscrepancies[0]!;
    expect(await gapCard.getByRole('link', { name: 'View' }).first().getAttribute('href')).toBe(
      `/dashboard/discrepancies/${firstGap.id}`,
    );
    const gapRow = readingRows().nth(
      gapShift.nozzleReadings.findIndex((r) => r.nozzleId === firstGap.nozzleId),
    );
    expect(await gapRow.getAttribute('data-gap')).toBe('true');
    expect(squash(await gapRow.textContent())).toContain(`+${litres(firstGap.gapLiters)}Lgap`);

    const volumeShift = found.volume!;
    await openShift(volumeShift.id);
    const volumeCard = suite.page.getByTestId('volume-card');
    const net = volumeShift.volumeDiscrepancies.reduce((sum, item) => sum + item.difference, 0);
    expect(squash(await volumeCard.textContent())).toContain(
      `${litres(Math.abs(Math.round(net * 1000) / 1000))}litersdifference`,
    );
    expect(await volumeCard.getByTestId('discrepancy-block').count()).toBe(
      volumeShift.volumeDiscrepancies.length,
    );
  });

  it('shows an open shift as live and in progress, with nothing to correct', async () => {
    const { items } = await query<{ items: ShiftSummary[] }>('shift.list', {
      status: 'open',
      limit: 50,
      offset: 0,
    });
    expect(items.length, 'the demo has a shift open now').toBeGreaterThan(0);
    const shift = (await shiftById(items[0]!.id))!;
    await openShift(shift.id);

    const header = suite.page.getByTestId('shift-header');
    await header.getByText('Live', { exact: true }).waitFor();
    expect(await suite.page.getByTestId('shift-figures').textContent()).toContain('In progress');
    expect(await suite.page.getByRole('button', { name: 'Correct', exact: true }).count()).toBe(0);
    expect(await suite.page.getByTestId('cash-card').count()).toBe(0);
    expect(squash(await suite.page.getByTestId('shift-figures').textContent())).toContain(
      'AvgPrice/L—',
    );
    expect(await readingRows().count()).toBe(shift.nozzleReadings.length);
    for (let index = 0; index < shift.nozzleReadings.length; index += 1) {
      const cells = readingRows().nth(index).locator('td');
      expect(await cells.nth(3).textContent()).toBe('—');
      expect(await cells.nth(4).textContent()).toBe('—');
      expect(await cells.nth(6).textContent()).toBe('—');
    }
  });

  it('says "Shift not found" for an unknown shift and links back to the list', async () => {
    await suite.page.goto('/dashboard/shifts/no-such-shift');
    await suite.page.getByRole('heading', { level: 1, name: 'Shift not found' }).waitFor();
    const back = suite.page.getByRole('link', { name: 'Back to shifts' });
    expect(await back.getAttribute('href')).toBe('/dashboard/shifts');
  });
});
