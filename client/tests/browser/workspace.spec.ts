import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { launchChromium, newContext, sidebarNav, signIn, TestServer } from './harness';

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
});
afterEach(async () => {
  await context.close();
});

async function sidebarLabels(): Promise<string[]> {
  const links = sidebarNav(page).getByRole('link');
  await links.first().waitFor();
  return (await links.allTextContents()).map((text) => text.trim());
}

const storage = (key: string) => page.evaluate((name) => localStorage.getItem(name), key);

describe('sidebar by role', () => {
  it('shows the proprietor every entry, in French by default', async () => {
    await signIn(page, server.account('proprietor'));
    await sidebarNav(page).getByRole('link', { name: 'Paramètres' }).waitFor();
    expect(await sidebarLabels()).toEqual([
      'Aperçu',
      'Analytique',
      'Multi-station',
      'Stations',
      'Employés',
      'Quarts',
      'Prix carburant',
      'Stock',
      'Fournisseurs',
      'Vérifications',
      'Dépenses',
      'Écarts',
      'Crédit',
      'Rapports',
      'Utilisateurs',
      'Paramètres',
    ]);
    const headings = await sidebarNav(page).locator('p').allTextContents();
    expect(headings.map((text) => text.toLowerCase())).toEqual([
      'opérations',
      'finance',
      'administration',
    ]);
    expect(await page.getByTestId('page-title').textContent()).toBe('Aperçu');
  });

  it('titles a detail page after its section and marks that entry active', async () => {
    await signIn(page, server.account('proprietor'));
    await sidebarNav(page).getByRole('link', { name: 'Quarts' }).click();
    await page.waitForURL('**/dashboard/shifts');
    await page.goto('/dashboard/stations/some-station-id');
    await sidebarNav(page).getByRole('link', { name: 'Stations' }).waitFor();
    expect(await page.getByTestId('page-title').textContent()).toBe('Stations');
    const current = sidebarNav(page).locator('[aria-current="page"]');
    expect(await current.allTextContents()).toEqual(['Stations']);
    // An unknown station answers nothing: the detail page says so inside the frame.
    await page
      .getByRole('main', { name: 'Dashboard content' })
      .getByText('Station introuvable')
      .first()
      .waitFor();
  });

  it('shows a pompist the Overview entry alone', async () => {
    await signIn(page, server.account('pompist'));
    // The role arrives with me.get; give it the chance to add entries before judging.
    await page.waitForResponse(
      (response) => response.url().includes('/trpc/') && response.url().includes('me.get'),
    );
    await page.waitForTimeout(300);
    expect(await sidebarLabels()).toEqual(['Aperçu']);
    expect(await page.getByText('Pompist').count()).toBe(1);
  });
});

describe('preferences kept on the device', () => {
  it('keeps the chosen language across a reload', async () => {
    await signIn(page, server.account('station_manager'));
    await sidebarNav(page).getByRole('link', { name: 'Quarts' }).waitFor();
    expect(await storage('tankora-lang')).toBeNull();

    await page.getByRole('button', { name: 'Change language' }).click();
    await page.getByRole('menuitemradio', { name: 'English' }).click();
    await sidebarNav(page).getByRole('link', { name: 'Shifts' }).waitFor();
    expect(await storage('tankora-lang')).toBe('en');

    await page.reload();
    await sidebarNav(page).getByRole('link', { name: 'Shifts' }).waitFor();
    expect(await page.getByTestId('page-title').textContent()).toBe('Overview');
    expect(await page.evaluate(() => document.documentElement.lang)).toBe('en');
  });

  it('collapses with Ctrl+B and keeps the choice across a reload', async () => {
    await signIn(page, server.account('proprietor'));
    const sidebar = page.getByRole('complementary', { name: 'Dashboard sidebar' });
    await sidebar.getByRole('button', { name: 'Collapse sidebar' }).waitFor();

    await page.keyboard.press('Control+Shift+B');
    expect(await sidebar.getAttribute('data-collapsed')).toBe('false');

    await page.keyboard.press('Control+b');
    await sidebar.getByRole('button', { name: 'Expand sidebar' }).waitFor();
    expect(await sidebar.getAttribute('data-collapsed')).toBe('true');
    expect(await storage('tankora:sidebar-collapsed')).toBe('true');
    // Collapsed entries keep their names for assistive technology.
    await sidebarNav(page).getByRole('link', { name: 'Quarts' }).waitFor();
    expect(await sidebar.getByText('Tankora', { exact: true }).count()).toBe(0);

    await page.reload();
    await sidebar.getByRole('button', { name: 'Expand sidebar' }).waitFor();
    expect(await sidebar.getAttribute('data-collapsed')).toBe('true');

    await page.keyboard.press('Control+b');
    await sidebar.getByRole('button', { name: 'Collapse sidebar' }).waitFor();
    expect(await storage('tankora:sidebar-collapsed')).toBe('false');
  });

  it('opens the navigation as a drawer on a narrow screen', async () => {
    await page.setViewportSize({ width: 420, height: 800 });
    await signIn(page, server.account('proprietor'));
    await page.getByRole('button', { name: 'Open navigation menu' }).click();
    const drawer = page.getByRole('dialog');
    await drawer.getByRole('link', { name: 'Crédit' }).click();
    await page.waitForURL('**/dashboard/credit');
    await drawer.waitFor({ state: 'detached' });
    // Route changes render in a transition, possibly after the drawer has closed.
    await page.getByTestId('page-title').getByText('Crédit', { exact: true }).waitFor();
  });

  it('keeps the chosen theme and applies it before the page scripts run', async () => {
    await signIn(page, server.account('proprietor'));
    await page.getByRole('button', { name: 'Changer de thème' }).click();
    await page.getByRole('menuitemradio', { name: 'Sombre' }).click();
    await page.waitForFunction(() => document.documentElement.classList.contains('dark'));
    expect(await storage('theme')).toBe('dark');

    // Without the bundle only the small script in the page head can set the class.
    await page.route('**/assets/*.js', (route) => route.abort());
    await page.reload();
    expect(await page.evaluate(() => document.documentElement.className)).toBe('dark');
  });
});
