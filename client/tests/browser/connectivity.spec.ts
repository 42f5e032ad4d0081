import { describe, expect, it } from 'vitest';

import { browserSuite, signIn } from './harness';

const suite = browserSuite({ sharedPage: true });

describe('connectivity indicator', () => {
  it('turns red while the server is down and green once it is back', async () => {
    await signIn(suite.page, suite.server.account('proprietor'));
    const dot = suite.page
      .getByRole('complementary', { name: 'Dashboard sidebar' })
      .getByTestId('connectivity-dot');
    const line = suite.page.getByTestId('connectivity-line');
    await line.getByText('En ligne').waitFor();
    expect(await dot.getAttribute('data-online')).toBe('true');

    await suite.server.stop();
    // The probe runs every 10 s.
    await line.getByText('Hors ligne').waitFor({ timeout: 15_000 });
    expect(await dot.getAttribute('data-online')).toBe('false');
    expect(await dot.evaluate((element) => getComputedStyle(element).backgroundColor)).toMatch(
      /^(rgb|oklch|lab)/,
    );
    const offColour = await dot.evaluate((element) => getComputedStyle(element).backgroundColor);

    await suite.server.start();
    await line.getByText('En ligne').waitFor({ timeout: 15_000 });
    expect(await dot.getAttribute('data-online')).toBe('true');
    const onColour = await dot.evaluate((element) => getComputedStyle(element).backgroundColor);
    expect(onColour).not.toBe(offColour);
  }, 180_000);
});
