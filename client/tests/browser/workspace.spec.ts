import { describe, expect, it } from 'vitest';

import { browserSuite, sidebarNav, signIn } from './harness';

const suite = browserSuite();

async function sidebarLabels(): Promise<string[]> {
  const links = sidebarNav(suite.page).getByRole('link');
  await links.first().waitFor();
  return (await links.allTextContents()).map((text) => text.trim());
}

const storage = (key: string) => suite.page.evaluate((name) => localStorage.getItem(name), key);

describe('sidebar by role', () => {
  it('shows the proprietor every entry, in French by default', async () => {
    await signIn(suite.page, suite.server.account('proprietor'));
    await sidebarNav(suite.page).getByRole('link', { name: 'Paramètres' }).waitFor();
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
    const headings = await sidebarNav(suite.page).locator('p').allTextContents();
    expect(headings.map((text) => text.toLowerCase())).toEqual([
      'opérations',
      'finance',
      'administration',
    ]);
    expect(await suite.page.getByTestId('page-title').textContent()).toBe('Aperçu');
    // The sidebar's foot names the signed-in user, not the generic "Utilisateur".
    const sidebar = suite.page.getByRole('complementary', { name: 'Dashboard sidebar' });
    await sidebar.getByText('Awa Ndiaye', { exact: true }).waitFor();
  });

  it('titles a detail page after its section and marks that entry active', async () => {
    await signIn(suite.page, suite.server.account('proprietor'));
    await sidebarNav(suite.page).getByRole('link', { name: 'Quarts' }).click();
    await suite.page.waitForURL('**/dashboard/shifts');
    await suite.page.goto('/dashboard/stations/some-station-id');
    await sidebarNav(suite.page).getByRole('link', { name: 'Stations' }).waitFor();
    expect(await suite.page.getByTestId('page-title').textContent()).toBe('Stations');
    const current = sidebarNav(suite.page).locator('[aria-current="page"]');
    expect(await current.allTextContents()).toEqual(['Stations']);
    // An unknown station answers nothing: the detail page says so inside the frame.
    await suite.page
      .getByRole('main', { name: 'Dashboard content' })
      .getByText('Station introuvable')
      .first()
      .waitFor();
  });

  it('shows a pompist the Overview entry alone', async () => {
    await signIn(suite.page, suite.server.account('pompist'));
    // The role arrives with me.get; give it the chance to add entries before judging.
    await suite.page.waitForResponse(
      (response) => response.url().includes('/trpc/') && response.url().includes('me.get'),
    );
    await suite.page.waitForTimeout(300);
    expect(await sidebarLabels()).toEqual(['Aperçu']);
    expect(await suite.page.getByText('Pompist').count()).toBe(1);
  });
});

describe('preferences kept on the device', () => {
  it('keeps the chosen language across a reload', async () => {
    await signIn(suite.page, suite.server.account('station_manager'));
    await sidebarNav(suite.page).getByRole('link', { name: 'Quarts' }).waitFor();
    expect(await storage('tankora-lang')).toBeNull();

    await suite.page.getByRole('button', { name: 'Change language' }).click();
    await suite.page.getByRole('menuitemradio', { name: 'English' }).click();
    await sidebarNav(suite.page).getByRole('link', { name: 'Shifts' }).waitFor();
    expect(await storage('tankora-lang')).toBe('en');

    await suite.page.reload();
    await sidebarNav(suite.page).getByRole('link', { name: 'Shifts' }).waitFor();
    expect(await suite.page.getByTestId('page-title').textContent()).toBe('Overview');
    expect(await suite.page.evaluate(() => document.documentElement.lang)).toBe('en');
  });

  it('collapses with Ctrl+B and keeps the choice across a reload', async () => {
    await signIn(suite.page, suite.server.account('proprietor'));
    const sidebar = suite.page.getByRole('complementary', { name: 'Dashboard sidebar' });
    await sidebar.getByRole('button', { name: 'Collapse sidebar' }).waitFor();

    await suite.page.keyboard.press('Control+Shift+B');
    expect(await sidebar.getAttribute('data-collapsed')).toBe('false');

    await suite.page.keyboard.press('Control+b');
    await sidebar.getByRole('button', { name: 'Expand sidebar' }).waitFor();
    expect(await sidebar.getAttribute('data-collapsed')).toBe('true');
    expect(await storage('tankora:sidebar-collapsed')).toBe('true');
    // Collapsed entries keep their names for assistive technology.
    await sidebarNav(suite.page).getByRole('link', { name: 'Quarts' }).waitFor();
    expect(await sidebar.getByText('Tankora', { exact: true }).count()).toBe(0);

    await suite.page.reload();
    await sidebar.getByRole('button', { name: 'Expand sidebar' }).waitFor();
    expect(await sidebar.getAttribute('data-collapsed')).toBe('true');

    await suite.page.keyboard.press('Control+b');
    await sidebar.getByRole('button', { name: 'Collapse sidebar' }).waitFor();
    expect(await storage('tankora:sidebar-collapsed')).toBe('false');
  });

  it('opens the navigation as a drawer on a narrow screen', async () => {
    await suite.page.setViewportSize({ width: 420, height: 800 });
    await signIn(suite.page, suite.server.account('proprietor'));
    await suite.page.getByRole('button', { name: 'Open navigation menu' }).click();
    const drawer = suite.page.getByRole('dialog');
    await drawer.getByRole('link', { name: 'Crédit' }).click();
    await suite.page.waitForURL('**/dashboard/credit');
    await drawer.waitFor({ state: 'detached' });
    // Route changes render in a transition, possibly after the drawer has closed.
    await suite.page.getByTestId('page-title').getByText('Crédit', { exact: true }).waitFor();
  });

  it('keeps the chosen theme and applies it before the page scripts run', async () => {
    await signIn(suite.page, suite.server.account('proprietor'));
    await suite.page.getByRole('button', { name: 'Changer de thème' }).click();
    await suite.page.getByRole('menuitemradio', { name: 'Sombre' }).click();
    await suite.page.waitForFunction(() => document.documentElement.classList.contains('dark'));
    expect(await storage('theme')).toBe('dark');

    // Without the bundle only the small script in the page head can set the class.
    await suite.page.route('**/assets/*.js', (route) => route.abort());
    await suite.page.reload();
    expect(await suite.page.evaluate(() => document.documentElement.className)).toBe('dark');
  });
});
