// One station manager's whole road through the shift pages: the list, a closed
// shift, its correction, and both exports of the shift report, checked on the
// wire and on disk.
import { readFileSync } from 'node:fs';

import type { Request, Response } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { browserSuite, sidebarNav } from './harness';

const suite = browserSuite({ language: 'en', signInAs: 'station_manager', sharedPage: true });

const isCall = (path: string) => (request: Request) =>
  new URL(request.url()).pathname === `/trpc/${path}`;

/** The one call of a batched request: its input, from the address or the body. */
function batchedInput(request: Request): unknown {
  const url = new URL(request.url());
  expect(url.searchParams.get('batch')).toBe('1');
  const map =
    request.method() === 'GET'
      ? (JSON.parse(url.searchParams.get('input') ?? '{}') as Record<string, unknown>)
      : (request.postDataJSON() as Record<string, unknown>);
  expect(Object.keys(map)).toEqual(['0']);
  return map['0'];
}

interface ReportResult {
  data: string;
  filename: string;
  format: string;
}

async function reportOf(response: Response): Promise<ReportResult> {
  const [element] = (await response.json()) as { result: { data: ReportResult } }[];
  return element!.result.data;
}

/** Presses an export button; answers the report the service sent and the file the browser saved. */
async function exportWith(testId: string) {
  const answered = suite.page.waitForResponse((response) =>
    isCall('report.shiftReport')(response.request()),
  );
  const downloaded = suite.page.waitForEvent('download');
  await suite.page.getByTestId(testId).click();
  const [response, download] = await Promise.all([answered, downloaded]);
  const path = await download.path();
  return {
    report: await reportOf(response),
    input: batchedInput(response.request()) as Record<string, unknown>,
    suggestedName: download.suggestedFilename(),
    bytes: readFileSync(path),
  };
}

describe('a station manager corrects a shift and exports the shift report', () => {
  it('lists the shifts through the batched GET with the bearer token', async () => {
    const listed = suite.page.waitForRequest(isCall('shift.list'));
    await sidebarNav(suite.page).getByRole('link', { name: 'Shifts' }).click();
    const request = await listed;
    expect(request.method()).toBe('GET');
    expect(batchedInput(request)).toEqual({ limit: 50, offset: 0 });
    expect(await request.headerValue('authorization')).toMatch(/^Bearer \S+$/);
    await suite.page.getByTestId('shift-row').first().waitFor();
  });

  it('corrects the newest closed shift with a reason', async () => {
    const closed = suite.page
      .getByTestId('shift-row')
      .filter({ hasText: 'Closed' })
      .filter({ hasNotText: 'Edited' })
      .first();
    await closed.click();
    await suite.page.waitForURL('**/dashboard/shifts/*');
    const shiftId = new URL(suite.page.url()).pathname.split('/').pop()!;
    await suite.page.getByRole('button', { name: 'Correct', exact: true }).click();

    const dialog = suite.page.getByRole('dialog');
    const firstField = dialog.getByLabel(/Corrected End Index for #1/);
    const original = Number(await firstField.inputValue());
    await firstField.fill(String(Math.floor(original) + 12));
    await dialog.getByLabel('Reason').fill('Index mal relevé sur le pistolet 1');
    const corrected = suite.page.waitForRequest(isCall('shift.correct'));
    await dialog.getByRole('button', { name: 'Submit Correction' }).click();

    const request = await corrected;
    expect(request.method()).toBe('POST');
    const input = batchedInput(request) as {
      shiftId: string;
      nozzleReadings: { nozzleId: string; correctedEndIndex: number }[];
      reason: string;
    };
    expect(input.shiftId).toBe(shiftId);
    expect(input.reason).toBe('Index mal relevé sur le pistolet 1');
    expect(input.nozzleReadings[0]!.correctedEndIndex).toBe(Math.floor(original) + 12);

    await suite.page.getByText('Shift corrected successfully').waitFor();
    await suite.page.getByText('Corrected', { exact: true }).first().waitFor();
    expect(await suite.page.getByRole('button', { name: 'Correct', exact: true }).count()).toBe(0);
  });

  it('exports the last 30 days as PDF and as CSV, saved exactly as the service sent them', async () => {
    await suite.page.getByRole('link', { name: 'Shifts' }).first().click();
    await suite.page.waitForURL('**/dashboard/shifts');
    await suite.page.getByTestId('shift-row').first().waitFor();

    const pdf = await exportWith('shift-export-pdf');
    expect(pdf.input.format).toBe('pdf');
    const days =
      (Date.parse(String(pdf.input.dateTo)) - Date.parse(String(pdf.input.dateFrom))) / 86_400_000;
    expect(Math.round(days)).toBe(30);
    expect(pdf.suggestedName).toBe(pdf.report.filename);
    expect(pdf.bytes.subarray(0, 5).toString('latin1')).toBe('%PDF-');
    expect(pdf.bytes.equals(Buffer.from(pdf.report.data, 'base64'))).toBe(true);

    const csv = await exportWith('shift-export-csv');
    expect(csv.input).not.toHaveProperty('format');
    expect(csv.suggestedName).toBe(csv.report.filename);
    expect(csv.suggestedName).toMatch(/\.csv$/);
    expect(csv.bytes.toString('utf8')).toBe(csv.report.data);
  });
});
