import { useCallback, useEffect, useState } from 'react';

export const SIDEBAR_STORAGE_KEY = 'tankora:sidebar-collapsed';

function storedCollapsed(): boolean {
  try {
    return localStorage.getItem(SIDEBAR_STORAGE_KEY) === 'true';
  } catch {
    return false;
  }
}

/** Collapse state of the wide sidebar, toggled by its button or Ctrl/Cmd+B anywhere. */
export function useSidebarCollapse() {
  const [collapsed, setCollapsed] = useState(storedCollapsed);

  const toggle = useCallback(() => {
    setCollapsed((current) => {
      const next = !current;
      try {
        localStorage.setItem(SIDEBAR_STORAGE_KEY, String(next));
      } catch {
        // The toggle still applies to this visit.
      }
      return next;
    });
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      // With Shift held the key reads "B", which is left alone.
      if ((event.ctrlKey || event.metaKey) && event.key === 'b') {
        event.preventDefault();
        toggle();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [toggle]);

  return { collapsed, toggle };
}
