import { describe, expect, it } from 'vitest';

import { browserSuite } from './harness';

const suite = browserSuite({ language: 'en', signInAs: 'proprietor' });

const dialog = () => suite.page.getByRole('dialog');

async function openNewStationForm() {
  await suite.page.goto('/dashboard/stations?action=new');
  await suite.page.locator('#station-name').waitFor();
}

async function createStation(name: string) {
  await openNewStationForm();
  await suite.page.locator('#station-name').fill(name);
  await suite.page.locator('#station-location').fill('Bamako, Hamdallaye ACI 2000');
  await suite.page.getByLabel('Select a tank').first().selectOption({ index: 1 });
  await suite.page.getByRole('button', { name: 'Create Station' }).click();
  await suite.page.getByText('Station created').waitFor();
}

async function openStation(name: string) {
  await suite.page.goto('/dashboard/stations');
  await suite.page.getByTestId('station-card').filter({ hasText: name }).click();
  await suite.page.getByRole('heading', { level: 1, name }).waitFor();
}

describe('station creation', () => {
  it('creates a station from the form, lists it and opens its detail page', async () => {
    await createStation('Station Niarela');
    const card = suite.page.getByTestId('station-card').filter({ hasText: 'Station Niarela' });
    await card.waitFor();
    expect(await card.textContent()).toContain('Bamako, Hamdallaye ACI 2000');
    await card.click();
    await suite.page.waitForURL('**/dashboard/stations/*');
    await suite.page.getByRole('heading', { level: 1, name: 'Station Niarela' }).waitFor();
    expect(await suite.page.getByTestId('tank-card').count()).toBe(1);
    expect(await suite.page.getByTestId('pump-card').first().textContent()).toContain('Pump 1');
    expect(await suite.page.getByTestId('station-price').first().textContent()).toContain('650');
  });

  it('shows the field messages and sends nothing for a 101-character name and a 9,999-litre tank', async () => {
    await openNewStationForm();
    await suite.page.locator('#station-name').fill('n'.repeat(101));
    await suite.page.locator('#station-location').fill('Kati');
    await suite.page.getByLabel('Capacity (L)').fill('9999');
    await suite.page.getByRole('button', { name: 'Create Station' }).click();
    await suite.page.getByText('Name is too long (max 100 characters)').waitFor();
    await suite.page.getByText('Capacity must be between 10,000 and 100,000 liters').waitFor();
    await suite.page.getByText('Each nozzle must be connected to a valid tank').waitFor();
    await suite.page.getByText('Please fix the errors before submitting.').waitFor();
    // Editing the name clears only its own message.
    await suite.page.locator('#station-name').fill('Station Kati');
    expect(await suite.page.getByText('Name is too long (max 100 characters)').count()).toBe(0);
    expect(
      await suite.page.getByText('Capacity must be between 10,000 and 100,000 liters').count(),
    ).toBe(1);
    await suite.page.getByRole('button', { name: 'Cancel' }).click();
    await suite.page.getByRole('heading', { level: 1, name: 'Stations' }).waitFor();
    expect(
      await suite.page.getByTestId('station-card').filter({ hasText: 'Station Kati' }).count(),
    ).toBe(0);
  });
});

describe('fuel prices', () => {
  it('updates a price and shows the change in the history', async () => {
    await suite.page.goto('/dashboard/fuel-prices');
    const card = suite.page.getByTestId('price-card-essence');
    const shown = card.getByText(/F\s?CFA/);
    await shown.waitFor();
    const before = Number((await shown.textContent())?.replace(/\D/g, ''));
    expect(before).toBeGreaterThan(0);
    await card.getByRole('button', { name: /Update Price/ }).click();
    await dialog()
      .locator('#new-price')
      .fill(`${before + 25}.9`);
    await dialog().getByRole('button', { name: 'Update Price' }).click();
    await suite.page.getByText('Essence price updated successfully.').waitFor();
    await expect
      .poll(async () => Number((await shown.textContent())?.replace(/\D/g, '')))
      .toBe(before + 25);
    const firstRow = suite.page.getByTestId('price-history').locator('tbody tr').first();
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

    await suite.page.getByRole('button', { name: 'Add Tank' }).click();
    await dialog().locator('#tank-fuel').selectOption('diesel');
    await dialog().locator('#tank-capacity').fill('9999');
    await dialog().getByRole('button', { name: 'Add Tank' }).click();
    await suite.page.getByText('Capacity must be between 10,000 and 100,000 liters.').waitFor();
    await dialog().locator('#tank-capacity').fill('40000');
    await dialog().getByRole('button', { name: 'Add Tank' }).click();
    await suite.page.getByText('Tank added').waitFor();
    await expect.poll(() => suite.page.getByTestId('tank-card').count()).toBe(2);

    const second = suite.page.getByTestId('tank-card').nth(1);
    await second.getByRole('button', { name: 'Edit Tank' }).click();
    await dialog().locator('#tank-capacity').fill('45000');
    await dialog().getByRole('button', { name: 'Save' }).click();
    await suite.page.getByText('Tank updated').waitFor();
    await expect.poll(() => second.textContent()).toContain('45');

    await suite.page.getByRole('button', { name: 'Add Pump' }).click();
    await dialog().locator('#pump-label').fill('Pompe Est');
    await dialog().getByRole('button', { name: 'Add Pump' }).click();
    await suite.page.getByText('Pump added').waitFor();
    const pump = suite.page.getByTestId('pump-card').filter({ hasText: 'Pompe Est' });
    await pump.waitFor();

    await pump.getByRole('button', { name: 'Add Nozzle' }).click();
    await dialog().getByRole('button', { name: 'Add Nozzle' }).click();
    await suite.page.getByText('Nozzle added').waitFor();
    await expect.poll(() => pump.getByTestId('nozzle-row').count()).toBe(2);

    await pump.getByRole('button', { name: 'Edit Nozzle' }).last().click();
    const tankChoice = await dialog()
      .locator('#nozzle-tank option', { hasText: 'Diesel' })
      .getAttribute('value');
    await dialog()
      .locator('#nozzle-tank')
      .selectOption(tankChoice ?? '');
    await dialog().getByRole('button', { name: 'Save' }).click();
    await suite.page.getByText('Nozzle updated').waitFor();
    await expect
      .poll(() => pump.getByTestId('nozzle-row').last().textContent())
      .toContain('Diesel');

    await pump.getByRole('button', { name: 'Delete Nozzle' }).last().click();
    await dialog().getByRole('button', { name: 'Delete Nozzle' }).click();
    await suite.page.getByText('Nozzle deleted').waitFor();
    await expect.poll(() => pump.getByTestId('nozzle-row').count()).toBe(1);

    await pump.getByRole('button', { name: 'Edit Pump' }).click();
    await dialog().locator('#pump-label').fill('Pompe Ouest');
    await dialog().getByRole('button', { name: 'Save' }).click();
    await suite.page.getByText('Pump updated').waitFor();
    const renamed = suite.page.getByTestId('pump-card').filter({ hasText: 'Pompe Ouest' });
    await renamed.waitFor();

    await renamed.getByRole('button', { name: 'Delete Pump' }).click();
    await dialog().getByRole('button', { name: 'Delete Pump' }).click();
    await suite.page.getByText('Pump deleted').waitFor();
    await expect.poll(() => suite.page.getByTestId('pump-card').count()).toBe(1);

    await suite.page
      .getByTestId('tank-card')
      .nth(1)
      .getByRole('button', { name: 'Delete Tank' })
      .click();
    await dialog().getByRole('button', { name: 'Delete Tank' }).click();
    await suite.page.getByText('Tank deleted').waitFor();
    await expect.poll(() => suite.page.getByTestId('tank-card').count()).toBe(1);

    await suite.page.getByRole('button', { name: 'Deactivate' }).click();
    await dialog().getByRole('button', { name: 'Confirm Deactivation' }).click();
    await suite.page.getByText('Station deactivated').waitFor();
    await expect.poll(() => suite.page.getByRole('button', { name: 'Deactivate' }).count()).toBe(0);

    await suite.page.goto('/dashboard/stations');
    const card = suite.page.getByTestId('station-card').filter({ hasText: 'Station Atelier' });
    await expect.poll(() => card.textContent()).toContain('Inactive');
  });
});
