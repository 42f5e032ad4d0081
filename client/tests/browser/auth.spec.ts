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
});
afterEach(async () => {
  await context.close();
});

describe('sign-up', () => {
  it('creates an account with the mailed code and lands on onboarding', async () => {
    const email = `new-owner-${Date.now()}@example.com`;
    await page.goto('/signup');
    await page.locator('#clerk-first-name').fill('Mariam');
    await page.locator('#clerk-email').fill(email);
    await page.locator('#clerk-password').fill('a long enough secret');
    await page.getByRole('button', { name: 'Create account' }).click();

    await page.locator('#clerk-code').waitFor();
    await expect(
      page.getByText(`We sent a 6-digit code to ${email}. Check your inbox.`).count(),
    ).resolves.toBe(1);
    await page.locator('#clerk-code').fill(await server.emailCode(email));
    await page.getByRole('button', { name: 'Verify email' }).click();

    await page.waitForURL('**/onboarding');
    await page.getByRole('heading', { name: 'Set up your organization' }).waitFor();
    await page.getByText(`Signed in as ${email}`).waitFor();
  });

  it('keeps the code view and says why when the code is wrong', async () => {
    const email = `typo-${Date.now()}@example.com`;
    await page.goto('/signup');
    await page.locator('#clerk-email').fill(email);
    await page.locator('#clerk-password').fill('a long enough secret');
    await page.getByRole('button', { name: 'Create account' }).click();
    const real = await server.emailCode(email);
    const wrong = real === '000000' ? '111111' : '000000';
    await page.locator('#clerk-code').fill(wrong);
    await page.getByRole('button', { name: 'Verify email' }).click();
    await page.locator('[data-sonner-toast][data-type="error"]').waitFor();
    expect(page.url()).toMatch(/\/signup$/);
    expect(await page.locator('#clerk-code').inputValue()).toBe(wrong);
  });
});

describe('sign-in', () => {
  it('shows the service message for a wrong password and keeps the fields', async () => {
    const owner = server.account('proprietor');
    await page.goto('/login');
    await page.locator('#clerk-email').fill(owner.email);
    await page.locator('#clerk-password').fill('not the password');
    await page.getByRole('button', { name: 'Sign in', exact: true }).click();
    await page.getByText("Couldn't find your account or the password is incorrect.").waitFor();
    expect(page.url()).toMatch(/\/login$/);
    expect(await page.locator('#clerk-email').inputValue()).toBe(owner.email);
    await expect(
      page.getByRole('button', { name: 'Sign in', exact: true }).isEnabled(),
    ).resolves.toBe(true);
  });

  it('sends a visitor who has a session to the workspace without drawing the form', async () => {
    await signIn(page, server.account('proprietor'));
    await page.addInitScript(() => {
      new MutationObserver(() => {
        if (document.getElementById('clerk-email')) localStorage.setItem('saw-form', 'yes');
      }).observe(document, { childList: true, subtree: true });
    });
    await page.goto('/login');
    await page.waitForURL('**/dashboard');
    expect(await page.evaluate(() => localStorage.getItem('saw-form'))).toBeNull();
  });

  it.each(['/forgot-password', '/reset-password'])(
    '%s replaces itself with the sign-in page',
    async (path) => {
      await page.goto('/legal/terms');
      await page.goto(path);
      await page.waitForURL('**/login');
      await page.locator('#clerk-email').waitFor();
      await page.goBack();
      await page.waitForURL('**/legal/terms');
    },
  );

  it('signs out from the user menu and opens the home page', async () => {
    await signIn(page, server.account('accountant'));
    await page.getByRole('button', { name: 'Open user menu' }).click();
    await page.getByText(server.account('accountant').email).waitFor();
    await page.getByRole('menuitem', { name: 'Se déconnecter' }).click();
    await page.waitForURL((url) => url.pathname === '/');
    await page.goto('/dashboard');
    await page.waitForURL('**/login');
  });
});
