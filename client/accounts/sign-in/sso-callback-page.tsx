import { useEffect } from 'react';

import { getClerk } from '@/foundation/auth/clerk-global';

/** Renders nothing: the identity library finishes the provider's return here. */
export default function SsoCallbackPage() {
  useEffect(() => {
    const clerk = getClerk();
    if (!clerk) return;
    const finish = () => {
      if (!clerk.loaded) return false;
      void clerk.handleRedirectCallback().catch(() => window.location.assign('/login'));
      return true;
    };
    if (finish()) return;
    const stop = clerk.addListener(() => {
      if (finish()) stop();
    });
    return stop;
  }, []);
  return null;
}
