// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { sessionOf } from './auth-client';
import type { ClerkGlobal, UserResource } from './clerk-global';

function user(fields: Partial<UserResource>): UserResource {
  return {
    id: 'u1',
    fullName: null,
    firstName: null,
    lastName: null,
    primaryEmailAddress: null,
    reload: async () => undefined,
    ...fields,
  };
}

function withUser(current: UserResource | null, loaded = true): ClerkGlobal {
  return {
    loaded,
    user: current,
    session: current ? { id: 's', getToken: async () => 't' } : null,
  } as ClerkGlobal;
}

const email = { emailAddress: 'awa@example.com' };

describe('authClient session', () => {
  it('is pending until the library has loaded', () => {
    expect(sessionOf(undefined)).toEqual({ data: null, isPending: true });
    expect(sessionOf(withUser(user({}), false))).toEqual({ data: null, isPending: true });
  });

  it('has no data when signed out', () => {
    expect(sessionOf(withUser(null))).toEqual({ data: null, isPending: false });
  });

  it.each([
    [
      'full name first',
      user({ fullName: 'Awa Diop', firstName: 'X', primaryEmailAddress: email }),
      'Awa Diop',
    ],
    ['first and last name', user({ firstName: 'Awa', lastName: 'Diop' }), 'Awa Diop'],
    ['first name alone', user({ firstName: 'Awa' }), 'Awa'],
    ['blank full name skipped', user({ fullName: '  ', lastName: 'Diop' }), 'Diop'],
    ['e-mail address', user({ primaryEmailAddress: email }), 'awa@example.com'],
    ['nothing at all', user({}), 'Tankora User'],
  ])('names the user by %s', (_case, current, name) => {
    const state = sessionOf(withUser(current));
    expect(state.isPending).toBe(false);
    expect(state.data?.user.name).toBe(name);
    expect(state.data?.user.email).toBe(current.primaryEmailAddress?.emailAddress ?? '');
    expect(state.data?.user.id).toBe('u1');
  });
});
