import { type ClerkGlobal, getClerk } from '@/foundation/auth/clerk-global';

export interface TokenWaitOptions {
  intervalMs?: number;
  timeoutMs?: number;
  clerk?: () => ClerkGlobal | undefined;
}

/**
 * Waits (polling) for the identity library to report itself loaded, so the
 * first requests of a page load carry the session; gives up after the time-out
 * and lets the request go without a token rather than hold the page.
 */
function waitForLibrary(
  read: () => ClerkGlobal | undefined,
  intervalMs: number,
  timeoutMs: number,
): Promise<ClerkGlobal | undefined> {
  const ready = read();
  if (ready?.loaded) return Promise.resolve(ready);
  return new Promise((resolve) => {
    const started = Date.now();
    const timer = setInterval(() => {
      const clerk = read();
      if (clerk?.loaded || Date.now() - started >= timeoutMs) {
        clearInterval(timer);
        resolve(clerk);
      }
    }, intervalMs);
  });
}

/** The `Authorization` value for the next request, or null for none. */
export async function sessionAuthorization(options: TokenWaitOptions = {}): Promise<string | null> {
  const { intervalMs = 50, timeoutMs = 3000, clerk = getClerk } = options;
  const library = await waitForLibrary(clerk, intervalMs, timeoutMs);
  if (!library?.loaded || !library.session) return null;
  try {
    const token = await library.session.getToken();
    return token ? `Bearer ${token}` : null;
  } catch {
    return null;
  }
}
