/** What the desktop shell injects into its pages: named native commands. */
export interface PageBridge {
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    pageBridge?: PageBridge;
  }
}

/** The shell's bridge; its presence is the only sign that the page runs in the shell. */
export function getPageBridge(): PageBridge | undefined {
  if (typeof window === 'undefined') return undefined;
  const bridge = window.pageBridge;
  return bridge && typeof bridge.invoke === 'function' ? bridge : undefined;
}
