import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { useConnectivity } from './use-connectivity';

type Answer = 'ok' | 'refused' | 'hang';

/** A fetch whose answers are scripted per call; a hanging call ends only when aborted. */
function scriptedFetch(answers: Answer[]) {
  const calls: RequestInit[] = [];
  const fetch = vi.fn((_url: string, init: RequestInit) => {
    calls.push(init);
    const answer = answers.shift() ?? 'ok';
    if (answer === 'ok') return Promise.resolve(new Response(null, { status: 503 }));
    if (answer === 'refused') return Promise.reject(new TypeError('Failed to fetch'));
    return new Promise<Response>((_resolve, reject) => {
      init.signal?.addEventListener('abort', () =>
        reject(new DOMException('aborted', 'AbortError')),
      );
    });
  });
  vi.stubGlobal('fetch', fetch);
  return { fetch, calls };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('connectivity probe', () => {
  it('sends an uncached HEAD for / on mount and every 10 s; any status counts as online', async () => {
    const { fetch, calls } = scriptedFetch(['ok', 'ok']);
    const { result } = renderHook(() => useConnectivity());
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(fetch.mock.calls[0]![0]).toBe('/');
    expect(calls[0]).toMatchObject({ method: 'HEAD', cache: 'no-store' });
    expect(result.current).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  it('turns offline when a probe takes more than 5 s, until the next probe answers', async () => {
    scriptedFetch(['ok', 'hang', 'ok']);
    const { result } = renderHook(() => useConnectivity());
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(result.current).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(4_999));
    expect(result.current).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(2));
    expect(result.current).toBe(false);
    await act(() => vi.advanceTimersByTimeAsync(5_000));
    expect(result.current).toBe(true);
  });

  it('follows the browser events: offline at once, a new probe when back online', async () => {
    const { fetch } = scriptedFetch(['ok', 'refused', 'ok']);
    const { result } = renderHook(() => useConnectivity());
    await act(() => vi.advanceTimersByTimeAsync(0));
    act(() => void window.dispatchEvent(new Event('offline')));
    expect(result.current).toBe(false);
    await act(async () => {
      window.dispatchEvent(new Event('online'));
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(fetch).toHaveBeenCalledTimes(2);
    expect(result.current).toBe(false);
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(result.current).toBe(true);
  });

  it('stops probing once the frame is gone', async () => {
    const { fetch } = scriptedFetch([]);
    const { unmount } = renderHook(() => useConnectivity());
    await act(() => vi.advanceTimersByTimeAsync(0));
    unmount();
    await vi.advanceTimersByTimeAsync(30_000);
    window.dispatchEvent(new Event('online'));
    expect(fetch).toHaveBeenCalledTimes(1);
  });
});
