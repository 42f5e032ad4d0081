import { useSyncExternalStore } from 'react';

import { type ClerkGlobal, getClerk } from './clerk-global';

function subscribe(listener: () => void): () => void {
  return getClerk()?.addListener(listener) ?? (() => undefined);
}

const isLoaded = () => getClerk()?.loaded === true;

/** The identity library once it has loaded, for the sign-in forms. */
export function useIdentity(): { isLoaded: boolean; clerk: ClerkGlobal | undefined } {
  const loaded = useSyncExternalStore(subscribe, isLoaded, isLoaded);
  return { isLoaded: loaded, clerk: loaded ? getClerk() : undefined };
}
