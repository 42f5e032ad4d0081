// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { procedureKey } from './cache-key';
import { createQueryClient, getQueryClient, queryClient, retryDelay } from './query-client';

describe('query cache policy', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('waits 1 s, 2 s, 4 s between attempts and never more than 30 s', () => {
    expect([0, 1, 2, 3, 4, 5, 10].map(retryDelay)).toEqual([
      1000, 2000, 4000, 8000, 16000, 30000, 30000,
    ]);
  });

  it('reports a query that keeps failing once, after the fourth attempt', async () => {
    const report = vi.fn();
    const client = createQueryClient(report);
    const queryFn = vi.fn(async () => {
      throw new Error('down');
    });
    const observer = client.getQueryCache().build(client, {
      queryKey: procedureKey('station.list', undefined, 'query'),
      queryFn,
    });
    void observer.fetch().catch(() => undefined);

    // Attempts at 0 s, then after waits of 1 s, 2 s and 4 s.
    await vi.advanceTimersByTimeAsync(6999);
    expect(queryFn).toHaveBeenCalledTimes(3);
    expect(report).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(10);
    expect(queryFn).toHaveBeenCalledTimes(4);
    expect(report).toHaveBeenCalledTimes(1);
    expect(report.mock.calls[0]![0].message).toBe('down');

    // The toast's action fetches the same query again, with its retries.
    report.mock.calls[0]![1]();
    await vi.advanceTimersByTimeAsync(8000);
    expect(queryFn).toHaveBeenCalledTimes(8);
    expect(report).toHaveBeenCalledTimes(2);
  });

  it('does not retry mutations and does not report them', async () => {
    const report = vi.fn();
    const client = createQueryClient(report);
    const mutationFn = vi.fn(async () => {
      throw new Error('refused');
    });
    const mutation = client.getMutationCache().build(client, { mutationFn });
    await expect(mutation.execute(undefined)).rejects.toThrow('refused');
    expect(mutationFn).toHaveBeenCalledTimes(1);
    expect(report).not.toHaveBeenCalled();
  });

  it('drops a query no view has used for five minutes', async () => {
    const client = createQueryClient(vi.fn());
    const key = procedureKey('me.get', undefined, 'query');
    await client.prefetchQuery({ queryKey: key, queryFn: async () => 'me' });
    await vi.advanceTimersByTimeAsync(299_000);
    expect(client.getQueryData(key)).toBe('me');
    await vi.advanceTimersByTimeAsync(2_000);
    expect(client.getQueryData(key)).toBeUndefined();
  });

  it('keeps one cache for the page session', () => {
    expect(getQueryClient()).toBe(queryClient);
    expect(getQueryClient()).toBe(getQueryClient());
  });
});

describe('cache keys', () => {
  it('matches one procedure, a router, or a precise input', async () => {
    const client = createQueryClient(vi.fn());
    const seed = (path: string, input: unknown) =>
      client.setQueryData(procedureKey(path, input, 'query'), path);
    seed('expense.list', { limit: 50, offset: 0 });
    seed('expense.list', { limit: 50, offset: 50 });
    seed('expense.getById', { id: 'e1' });
    seed('fuelPrice.current', undefined);

    const matching = (filter: readonly unknown[]) =>
      client.getQueryCache().findAll({ queryKey: filter }).length;
    expect(matching([['expense', 'list']])).toBe(2);
    expect(matching([['expense']])).toBe(3);
    expect(matching([['fuelPrice']])).toBe(1);
    expect(matching([['expense', 'list'], { input: { limit: 50, offset: 50 } }])).toBe(1);
    expect(procedureKey('me.get', undefined, 'query')).toEqual([['me', 'get'], { type: 'query' }]);
    expect(procedureKey('shift.list', { limit: 5 }, 'infinite')).toEqual([
      ['shift', 'list'],
      { input: { limit: 5 }, type: 'infinite' },
    ]);
  });
});
