// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { ClerkGlobal } from '@/foundation/auth/clerk-global';

import { sessionAuthorization } from './session-token';

function library(overrides: Partial<ClerkGlobal>): ClerkGlobal {
  return {
    loaded: true,
    session: null,
    user: null,
    client: null,
    setActive: vi.fn(),
    signOut: vi.fn(),
    handleRedirectCallback: vi.fn(),
    addListener: () => () => undefined,
    ...overrides,
  };
}

describe('session token for a request', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('goes without a token after 3 s when the library never loads', async () => {
    let settled: string | null | undefined;
    void sessionAuthorization({ clerk: () => undefined }).then((value) => (settled = value));
    await vi.advanceTimersByTimeAsync(2950);
    expect(settled).toBeUndefined();
    await vi.advanceTimersByTimeAsync(100);
    expect(settled).toBeNull();
  });

  it('waits for the library to load and then uses the session token', async () => {
    const state = library({ loaded: false });
    const clerk = () => state;
    let settled: string | null | undefined;
    void sessionAuthorization({ clerk }).then((value) => (settled = value));
    await vi.advanceTimersByTimeAsync(120);
    expect(settled).toBeUndefined();
    Object.assign(state, {
      loaded: true,
      session: { id: 's', getToken: async () => 'abc' },
    });
    await vi.advanceTimersByTimeAsync(60);
    expect(settled).toBe('Bearer abc');
  });

  it.each([
    ['no session', library({ session: null })],
    ['no token', library({ session: { id: 's', getToken: async () => null } })],
    [
      'a failing token call',
      library({
        session: {
          id: 's',
          getToken: async () => {
            throw new Error('offline');
          },
        },
      }),
    ],
  ])('sends no header with %s', async (_case, state) => {
    await expect(sessionAuthorization({ clerk: () => state })).resolves.toBeNull();
  });
});
