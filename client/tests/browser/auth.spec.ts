import { describe, expect, it } from 'vitest';

import { browserSuite, signIn } from './harness';

const suite = browserSuite();

describe('sign-up', () => {
  it('creates an account with the mailed code and lands on onboarding', async () => {
    const email = `new-owner-${Date.now()}@example.com`;
    await suite.page.goto('/signup');
    await suite.page.locator('#clerk-first-name').fill('Mariam');
    await suite.page.locator('#clerk-email').fill(email);
    await suite.page.locator('#clerk-password').fill('a long enough secret');
    await suite.page.getByRole('button', { name: 'Create account' }).click();

    await suite.page.locator('#clerk-code').waitFor();
    await expect(
      suite.page.getByText(`We sent a 6-digit code to ${email}. Check your inbox.`).count(),
    ).resolves.toBe(1);
    await suite.page.locator('#clerk-code').fill(await suite.server.emailCode(email));
    await suite.page.getByRole('button', { name: 'Verify email' }).click();

    await suite.page.waitForURL('**/onboarding');
    await suite.page.getByRole('heading', { name: 'Set up your organization' }).waitFor();
    await suite.page.getByText(`Signed in as ${email}`).waitFor();
  });

  it('keeps the code view and says why when the code is wrong', async () => {
    const email = `typo-${Date.now()}@example.com`;
    await suite.page.goto('/signup');
    await suite.page.locator('#clerk-email').fill(email);
    await suite.page.locator('#clerk-password').fill('a long enough secret');
    await suite.page.getByRole('button', { name: 'Create account' }).click();
    const real = await suite.server.emailCode(email);
    const wrong = real === '000000' ? '111111' : '000000';
    await suite.page.locator('#clerk-code').fill(wrong);
    await suite.page.getByRole('button', { name: 'Verify email' }).click();
    await suite.page.locator('[data-sonner-toast][data-type="error"]').waitFor();
    expect(suite.page.url()).toMatch(/\/signup$/);
    expect(await suite.page.locator('#clerk-code').inputValue()).toBe(wrong);
  });
});

describe('sign-in', () => {
  it('shows the service message for a wrong password and keeps the fields', async () => {
    const owner = suite.server.account('proprietor');
    await suite.page.goto('/login');
    await suite.page.locator('#clerk-email').fill(owner.email);
    await suite.page.locator('#clerk-password').fill('not the password');
    await suite.page.getByRole('button', { name: 'Sign in', exact: true }).click();
    await suite.page
      .getByText("Couldn't find your account or the password is incorrect.")
      .waitFor();
    expect(suite.page.url()).toMatch(/\/login$/);
    expect(await suite.page.locator('#clerk-email').inputValue()).toBe(owner.email);
    await expect(
      suite.page.getByRole('button', { name: 'Sign in', exact: true }).isEnabled(),
    ).resolves.toBe(true);
  });

  it('sends a visitor who has a session to the workspace without drawing the form', async () => {
    await signIn(suite.page, suite.server.account('proprietor'));
    await suite.page.addInitScript(() => {
      new MutationObserver(() => {
        if (document.getElementById('clerk-email')) localStorage.setItem('saw-form', 'yes');
      }).observe(document, { childList: true, subtree: true });
    });
    await suite.page.goto('/login');
    await suite.page.waitForURL('**/dashboard');
    expect(await suite.page.evaluate(() => localStorage.getItem('saw-form'))).toBeNull();
  });

  it.each(['/forgot-password', '/reset-password'])(
    '%s replaces itself with the sign-in page',
    async (path) => {
      await suite.page.goto('/legal/terms');
      await suite.page.goto(path);
      await suite.page.waitForURL('**/login');
      await suite.page.locator('#clerk-email').waitFor();
      await suite.page.goBack();
      await suite.page.waitForURL('**/legal/terms');
    },
  );

  it('signs out from the user menu and opens the home page', async () => {
    await signIn(suite.page, suite.server.account('accountant'));
    await suite.page.getByRole('button', { name: 'Open user menu' }).click();
    await suite.page.getByText(suite.server.account('accountant').email).waitFor();
    await suite.page.getByRole('menuitem', { name: 'Se déconnecter' }).click();
    await suite.page.waitForURL((url) => url.pathname === '/');
    await suite.page.goto('/dashboard');
    await suite.page.waitForURL('**/login');
  });
});
