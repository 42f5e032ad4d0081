import { useSyncExternalStore } from 'react';

import { type ClerkGlobal, getClerk, type UserResource } from './clerk-global';

export interface SessionUser {
  id: string;
  name: string;
  email: string;
}

export interface SessionState {
  data: { user: SessionUser } | null;
  isPending: boolean;
}

export function displayName(user: UserResource): string {
  const joined = [user.firstName, user.lastName].filter(Boolean).join(' ').trim();
  const email = user.primaryEmailAddress?.emailAddress ?? '';
  return user.fullName?.trim() || joined || email || 'Tankora User';
}

export function sessionOf(clerk: ClerkGlobal | undefined): SessionState {
  if (!clerk?.loaded) return { data: null, isPending: true };
  const user = clerk.user;
  if (!clerk.session || !user) return { data: null, isPending: false };
  return {
    data: {
      user: {
        id: user.id,
        name: displayName(user),
        email: user.primaryEmailAddress?.emailAddress ?? '',
      },
    },
    isPending: false,
  };
}

// useSyncExternalStore wants the same object back while nothing changed.
let last: { key: string; state: SessionState } | undefined;

function snapshot(): SessionState {
  const state = sessionOf(getClerk());
  const key = JSON.stringify(state);
  if (last?.key !== key) last = { key, state };
  return last.state;
}

function subscribe(listener: () => void): () => void {
  return getClerk()?.addListener(listener) ?? (() => undefined);
}

export const authClient = {
  /** The signed-in user as { id, name, email }; `isPending` until the library has loaded. */
  useSession(): SessionState {
    return useSyncExternalStore(subscribe, snapshot, snapshot);
  },

  /** Ends the session with the identity service, then opens the home page. */
  async signOut(): Promise<void> {
    await getClerk()?.signOut();
    window.location.assign('/');
  },
};
