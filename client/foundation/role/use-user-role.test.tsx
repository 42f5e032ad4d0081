import { QueryClientProvider } from '@tanstack/react-query';
import { renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { createQueryClient } from '@/foundation/api/query-client';

import { useUserRole } from './use-user-role';

function wrapperWith() {
  const client = createQueryClient(vi.fn());
  client.setDefaultOptions({ queries: { retry: false } });
  return ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
}

function answer(body: unknown) {
  const fetch = vi.fn(async () => new Response(JSON.stringify(body)));
  vi.stubGlobal('fetch', fetch);
  return fetch;
}

beforeEach(() => {
  // A loaded identity library without a session: requests leave at once.
  vi.stubGlobal('Clerk', { loaded: true, session: null });
});
afterEach(() => vi.unstubAllGlobals());

describe('useUserRole', () => {
  it('reads me.get and derives the primary role and its flags', async () => {
    const fetch = answer([
      {
        result: {
          data: {
            roles: [
              { role: 'cashier', stationId: 's1' },
              { role: 'proprietor', stationId: null },
            ],
            isPlatformAdmin: false,
          },
        },
      },
    ]);
    const { result } = renderHook(() => useUserRole(), { wrapper: wrapperWith() });
    expect(result.current.isLoading).toBe(true);
    expect(result.current.canViewShifts).toBe(false);

    await waitFor(() => expect(result.current.isLoading).toBe(false));
    expect(result.current.primaryRole).toBe('proprietor');
    expect(result.current.canManageSettings).toBe(true);
    expect(result.current.roles).toHaveLength(2);
    expect(String((fetch.mock.calls[0] as unknown[])[0])).toMatch(
      /^\/trpc\/me\.get\?batch=1&input=/,
    );
  });

  it('passes the platform flag through without adding permissions', async () => {
    answer([
      {
        result: {
          data: { roles: [{ role: 'platform_admin', stationId: null }], isPlatformAdmin: true },
        },
      },
    ]);
    const { result } = renderHook(() => useUserRole(), { wrapper: wrapperWith() });
    await waitFor(() => expect(result.current.isLoading).toBe(false));
    expect(result.current.isPlatformAdmin).toBe(true);
    expect(result.current.canViewStations).toBe(false);
    expect(result.current.canManageUsers).toBe(false);
  });

  it('falls back to no role and no flag when me.get fails', async () => {
    answer([{ error: { code: -32001, message: 'UNAUTHORIZED', data: { code: 'UNAUTHORIZED' } } }]);
    const { result } = renderHook(() => useUserRole(), { wrapper: wrapperWith() });
    await waitFor(() => expect(result.current.isLoading).toBe(false));
    expect(result.current).toMatchObject({
      roles: [],
      primaryRole: null,
      isPlatformAdmin: false,
      canViewReports: false,
    });
  });
});
