import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { launchChromium, newContext, signIn, TestServer } from './harness';

let server: TestServer;
let browser: Browser;
let context: BrowserContext;
let page: Page;

beforeAll(async () => {
  [server, browser] = await Promise.all([TestServer.create(), launchChromium()]);
});
afterAll(async () => {
  await browser?.close();
  await server?.dispose();
});
beforeEach(async () => {
  context = await newContext(browser, server);
  page = await context.newPage();
  // English keeps the assertions on the texts the pages are written against.
  await page.addInitScript(() => localStorage.setItem('tankora-lang', 'en'));
  await signIn(page, server.account('proprietor'));
});
afterEach(async () => {
  await context.close();
});

const dialog = () => page.getByRole('dialog');

async function openNewStationForm() {
  await page.goto('/dashboard/stations?action=new');
  await page.locator('#station-name').waitFor();
}

async function createStation(name: string) {
  await openNewStationForm();
  await page.locator('#station-name').fill(name);
  await page.locator('#station-location').fill('Bamako, Hamdallaye ACI 2000');
  await page.getByLabel('Select a tank').first().selectOption({ index: 1 });
  await page.getByRole('button', { name: 'Create Station' }).click();
  await page.getByText('Station created').waitFor();
}

async function openStation(name: string) {
  await page.goto('/dashboard/stations');
  await page.getByTestId('station-card').filter({ hasText: name }).click();
  await page.getByRole('heading', { level: 1, name }).waitFor();
}

describe('station creation', () => {
  it('creates a station from the form, lists it and opens its detail page', async () => {
    await createStation('Station Niarela');
    const card = page.getByTestId('station-card').filter({ hasText: 'Station Niarela' });
    await card.waitFor();
    expect(await card.textContent()).toContain('Bamako, Hamdallaye ACI 2000');
    await card.click();
    await page.waitForURL('**/dashboard/stations/*');
    await page.getByRole('heading', { level: 1, name: 'Station Niarela' }).waitFor();
    expect(await page.getByTestId('tank-card').count()).toBe(1);
    expect(await page.getByTestId('pump-card').first().textContent()).toContain('Pump 1');
    expect(await page.getByTestId('station-price').first().textContent()).toContain('650');
  });

  it('shows the field messages and sends nothing for a 101-character name and a 9,999-litre tank', async () => {
    await openNewStationForm();
    await page.locator('#station-name').fill('n'.repeat(101));
    await page.locator('#station-location').fill('Kati');
    await page.getByLabel('Capacity (L)').fill('9999');
    await page.getByRole('button', { name: 'Create Station' }).click();
    await page.getByText('Name is too long (max 100 characters)').waitFor();
    await page.getByText('Capacity must be between 10,000 and 100,000 liters').waitFor();
    await page.getByText('Each nozzle must be connected to a valid tank').waitFor();
    await page.getByText('Please fix the errors before submitting.').waitFor();
    // Editing the name clears only its own message.
    await page.locator('#station-name').fill('Station Kati');
    expect(await page.getByText('Name is too long (max 100 characters)').count()).toBe(0);
    expect(await page.getByText('Capacity must be between 10,000 and 100,000 liters').count()).toBe(
      1,
    );
    await page.getByRole('button', { name: 'Cancel' }).click();
    await page.getByRole('heading', { level: 1, name: 'Stations' }).waitFor();
    expect(await page.getByTestId('station-card').filter({ hasText: 'Station Kati' }).count()).toBe(
      0,
    );
  });
});

describe('fuel prices', () => {
  it('updates a price and shows the change in the history', async () => {
    await page.goto('/dashboard/fuel-prices');
    const card = page.getByTestId('price-card-essence');
    const shown = card.getByText(/F\s?CFA/);
    await shown.waitFor();
    const before = Number((await shown.textContent())?.replace(/\D/g, ''));
    expect(before).toBeGreaterThan(0);
    await card.getByRole('button', { name: /Update Price/ }).click();
    await dialog()
      .locator('#new-price')
      .fill(`${before + 25}.9`);
    await dialog().getByRole('button', { name: 'Update Price' }).click();
    await page.getByText('Essence price updated successfully.').waitFor();
    await expect
      .poll(async () => Number((await shown.textContent())?.replace(/\D/g, '')))
      .toBe(before + 25);
    const firstRow = page.getByTestId('price-history').locator('tbody tr').first();
    await expect.poll(() => firstRow.textContent()).toContain('Essence');
    const text = (await firstRow.textContent()) ?? '';
    expect(text.replace(/\s/g, '')).toContain(`+25FCFA`);
    expect(text).toContain('Current');
  });
});

describe('station equipment', () => {
  it('adds, edits and deletes a tank, a pump and a nozzle, then deactivates the station', async () => {
    await createStation('Station Atelier');
    await openStation('Station Atelier');

    await page.getByRole('button', { name: 'Add Tank' }).click();
    await dialog().locator('#tank-fuel').selectOption('diesel');
    await dialog().locator('#tank-capacity').fill('9999');
    await dialog().getByRole('button', { name: 'Add Tank' }).click();
    await page.getByText('Capacity must be between 10,000 and 100,000 liters.').waitFor();
    await dialog().locator('#tank-capacity').fill('40000');
    await dialog().getByRole('button', { name: 'Add Tank' }).click();
    await page.getByText('Tank added').waitFor();
    await expect.poll(() => page.getByTestId('tank-card').count()).toBe(2);

    const second = page.getByTestId('tank-card').nth(1);
    await second.getByRole('button', { name: 'Edit Tank' }).click();
    await dialog().locator('#tank-capacity').fill('45000');
    await dialog().getByRole('button', { name: 'Save' }).click();
    await page.getByText('Tank updated').waitFor();
    await expect.poll(() => second.textContent()).toContain('45');

    await page.getByRole('button', { name: 'Add Pump' }).click();
    await dialog().locator('#pump-label').fill('Pompe Est');
    await dialog().getByRole('button', { name: 'Add Pump' }).click();
    await page.getByText('Pump added').waitFor();
    const pump = page.getByTestId('pump-card').filter({ hasText: 'Pompe Est' });
    await pump.waitFor();

    await pump.getByRole('button', { name: 'Add Nozzle' }).click();
    await dialog().getByRole('button', { name: 'Add Nozzle' }).click();
    await page.getByText('Nozzle added').waitFor();
    await expect.poll(() => pump.getByTestId('nozzle-row').count()).toBe(2);

    await pump.getByRole('button', { name: 'Edit Nozzle' }).last().click();
    const tankChoice = await dialog()
      .locator('#nozzle-tank option', { hasText: 'Diesel' })
      .getAttribute('value');
    await dialog()
      .locator('#nozzle-tank')
      .selectOption(tankChoice ?? '');
    await dialog().getByRole('button', { name: 'Save' }).click();
    await page.getByText('Nozzle updated').waitFor();
    await expect
      .poll(() => pump.getByTestId('nozzle-row').last().textContent())
      .toContain('Diesel');

    await pump.getByRole('button', { name: 'Delete Nozzle' }).last().click();
    await dialog().getByRole('button', { name: 'Delete Nozzle' }).click();
    await page.getByText('Nozzle deleted').waitFor();
    await expect.poll(() => pump.getByTestId('nozzle-row').count()).toBe(1);

    await pump.getByRole('button', { name: 'Edit Pump' }).click();
    await dialog().locator('#pump-label').fill('Pompe Ouest');
    await dialog().getByRole('button', { name: 'Save' }).click();
    await page.getByText('Pump updated').waitFor();
    const renamed = page.getByTestId('pump-card').filter({ hasText: 'Pompe Ouest' });
    await renamed.waitFor();

    await renamed.getByRole('button', { name: 'Delete Pump' }).click();
    await dialog().getByRole('button', { name: 'Delete Pump' }).click();
    await page.getByText('Pump deleted').waitFor();
    await expect.poll(() => page.getByTestId('pump-card').count()).toBe(1);

    await page.getByTestId('tank-card').nth(1).getByRole('button', { name: 'Delete Tank' }).click();
    await dialog().getByRole('button', { name: 'Delete Tank' }).click();
    await page.getByText('Tank deleted').waitFor();
    await expect.poll(() => page.getByTestId('tank-card').count()).toBe(1);

    await page.getByRole('button', { name: 'Deactivate' }).click();
    await dialog().getByRole('button', { name: 'Confirm Deactivation' }).click();
    await page.getByText('Station deactivated').waitFor();
    await expect.poll(() => page.getByRole('button', { name: 'Deactivate' }).count()).toBe(0);

    await page.goto('/dashboard/stations');
    const card = page.getByTestId('station-card').filter({ hasText: 'Station Atelier' });
    await expect.poll(() => card.textContent()).toContain('Inactive');
  });
});
