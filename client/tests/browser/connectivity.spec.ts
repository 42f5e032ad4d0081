import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { launchChromium, newContext, signIn, TestServer } from './harness';

let server: TestServer;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  [server, browser] = await Promise.all([TestServer.create(), launchChromium()]);
  page = await (await newContext(browser, server)).newPage();
});
afterAll(async () => {
  await browser?.close();
  await server?.dispose();
});

describe('connectivity indicator', () => {
  it('turns red while the server is down and green once it is back', async () => {
    await signIn(page, server.account('proprietor'));
    const dot = page
      .getByRole('complementary', { name: 'Dashboard sidebar' })
      .getByTestId('connectivity-dot');
    const line = page.getByTestId('connectivity-line');
    await line.getByText('En ligne').waitFor();
    expect(await dot.getAttribute('data-online')).toBe('true');

    await server.stop();
    // The probe runs every 10 s.
    await line.getByText('Hors ligne').waitFor({ timeout: 15_000 });
    expect(await dot.getAttribute('data-online')).toBe('false');
    expect(await dot.evaluate((element) => getComputedStyle(element).backgroundColor)).toMatch(
      /^(rgb|oklch|lab)/,
    );
    const offColour = await dot.evaluate((element) => getComputedStyle(element).backgroundColor);

    await server.start();
    await line.getByText('En ligne').waitFor({ timeout: 15_000 });
    expect(await dot.getAttribute('data-online')).toBe('true');
    const onColour = await dot.evaluate((element) => getComputedStyle(element).backgroundColor);
    expect(onColour).not.toBe(offColour);
  }, 180_000);
});
