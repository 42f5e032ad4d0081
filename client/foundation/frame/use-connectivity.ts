import { useEffect, useState } from 'react';

export const PROBE_INTERVAL_MS = 10_000;
export const PROBE_TIMEOUT_MS = 5_000;

/** Whether the pages' origin answers: a HEAD of "/" on mount, every 10 s and on "online". */
export function useConnectivity(): boolean {
  const [online, setOnline] = useState(true);

  useEffect(() => {
    let mounted = true;
    const probe = async () => {
      const controller = new AbortController();
      const timer = setTimeout(() => controller.abort(), PROBE_TIMEOUT_MS);
      try {
        await fetch('/', { method: 'HEAD', cache: 'no-store', signal: controller.signal });
        if (mounted) setOnline(true);
      } catch {
        if (mounted) setOnline(false);
      } finally {
        clearTimeout(timer);
      }
    };
    const onOnline = () => void probe();
    const onOffline = () => setOnline(false);

    void probe();
    const interval = setInterval(() => void probe(), PROBE_INTERVAL_MS);
    window.addEventListener('online', onOnline);
    window.addEventListener('offline', onOffline);
    return () => {
      mounted = false;
      clearInterval(interval);
      window.removeEventListener('online', onOnline);
      window.removeEventListener('offline', onOffline);
    };
  }, []);

  return online;
}
