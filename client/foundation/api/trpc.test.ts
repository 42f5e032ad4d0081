import { QueryClient, QueryObserver } from '@tanstack/react-query';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { client, procedureMutation, procedurePagedQuery, procedureQuery, skipToken } from './trpc';

// Procedures of an imaginary family, declared here for the test alone.
declare module './procedure-map' {
  interface ProcedureMap {
    'probe.list': Query<
      { limit: number; cursor?: number; direction?: string },
      { items: number[]; next: number | null }
    >;
    'probe.touch': Mutation<{ id: string }, { ok: boolean }>;
  }
}

const urls: string[] = [];

beforeEach(() => {
  urls.length = 0;
  vi.stubGlobal('Clerk', { loaded: true, session: null });
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      urls.push(
        `${init.method} ${decodeURIComponent(url)}${init.body ? ` ${init.body as string}` : ''}`,
      );
      const count = url.split('?')[0]!.split(',').length;
      return new Response(
        JSON.stringify(
          Array.from({ length: count }, () => ({
            result: { data: { items: [1], next: 2, ok: true } },
          })),
        ),
      );
    }),
  );
});
afterEach(() => vi.unstubAllGlobals());

describe('query-options factory', () => {
  it('disables a query given the skip marker', async () => {
    const queries = new QueryClient();
    const options = procedureQuery('probe.list', skipToken);
    expect(options.queryKey).toEqual([['probe', 'list'], { type: 'query' }]);
    const observer = new QueryObserver(queries, options);
    const stop = observer.subscribe(() => undefined);
    await new Promise((settle) => setTimeout(settle, 10));
    expect(observer.getCurrentResult().fetchStatus).toBe('idle');
    expect(urls).toEqual([]);
    stop();
  });

  it('fetches with the input and stores under the procedure key', async () => {
    const queries = new QueryClient();
    const options = procedureQuery('probe.list', { limit: 5 });
    expect(options.queryKey).toEqual([['probe', 'list'], { input: { limit: 5 }, type: 'query' }]);
    await queries.fetchQuery(options);
    expect(urls).toEqual(['GET /trpc/probe.list?batch=1&input={"0":{"limit":5}}']);
  });

  it('sends the page parameter as cursor and the direction inside the input', async () => {
    const queries = new QueryClient();
    const options = procedurePagedQuery(
      'probe.list',
      { limit: 5 },
      { initialCursor: 0, getNextPageParam: (last) => last.next },
    );
    expect(options.queryKey).toEqual([
      ['probe', 'list'],
      { input: { limit: 5 }, type: 'infinite' },
    ]);
    await queries.fetchInfiniteQuery(options);
    expect(urls).toEqual([
      'GET /trpc/probe.list?batch=1&input={"0":{"limit":5,"cursor":0,"direction":"forward"}}',
    ]);
  });

  it('posts mutations from both access points', async () => {
    const queries = new QueryClient();
    const options = procedureMutation('probe.touch');
    expect(options.mutationKey).toEqual([['probe', 'touch']]);
    await queries.getMutationCache().build(queries, options).execute({ id: 'a' });
    await expect(client.mutate('probe.touch', { id: 'b' })).resolves.toMatchObject({ ok: true });
    expect(urls).toEqual([
      'POST /trpc/probe.touch?batch=1 {"0":{"id":"a"}}',
      'POST /trpc/probe.touch?batch=1 {"0":{"id":"b"}}',
    ]);
  });
});
