// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';

import { createBatchTransport } from './batch-transport';
import { ClientError } from './client-error';

interface Sent {
  url: string;
  method: string;
  headers: Record<string, string>;
  body: string | undefined;
}

/** A fetch that records every request and answers with the given bodies in turn. */
function recordingFetch(...answers: (unknown | ((sent: Sent) => unknown))[]) {
  const sent: Sent[] = [];
  const fetch = vi.fn(async (url: string, init: RequestInit) => {
    const request: Sent = {
      url,
      method: init.method ?? 'GET',
      headers: (init.headers ?? {}) as Record<string, string>,
      body: init.body as string | undefined,
    };
    sent.push(request);
    const answer = answers.shift();
    const value = typeof answer === 'function' ? (answer as (s: Sent) => unknown)(request) : answer;
    if (value instanceof Error) throw value;
    const text = typeof value === 'string' ? value : JSON.stringify(value);
    return new Response(text, { status: 200, headers: { 'content-type': 'application/json' } });
  });
  return { fetch: fetch as unknown as typeof globalThis.fetch, sent };
}

const noToken = async () => null;

afterEach(() => {
  vi.useRealTimers();
});

describe('batch requests', () => {
  it('sends queries of one turn as one GET with the input map in the URL', async () => {
    const { fetch, sent } = recordingFetch([
      { result: { data: ['s1'] } },
      { result: { type: 'data', data: { items: [], total: 0 } } },
    ]);
    const transport = createBatchTransport({ fetch, authorization: noToken });

    const [stations, shifts] = await Promise.all([
      transport.call('query', 'station.list', undefined),
      transport.call('query', 'shift.list', { limit: 50 }),
    ]);

    expect(sent).toHaveLength(1);
    const map = encodeURIComponent(JSON.stringify({ 1: { limit: 50 } }));
    expect(sent[0]!.url).toBe(`/trpc/station.list,shift.list?batch=1&input=${map}`);
    expect(sent[0]!.method).toBe('GET');
    expect(sent[0]!.body).toBeUndefined();
    expect(sent[0]!.headers).toEqual({});
    expect(stations).toEqual(['s1']);
    expect(shifts).toEqual({ items: [], total: 0 });
  });

  it('sends a single query without input with the empty map', async () => {
    const { fetch, sent } = recordingFetch([{ result: { data: 1 } }]);
    const transport = createBatchTransport({ fetch, authorization: noToken });
    await transport.call('query', 'me.get', undefined);
    expect(sent[0]!.url).toBe(`/trpc/me.get?batch=1&input=${encodeURIComponent('{}')}`);
  });

  it('sends a mutation of the same turn in its own POST with a JSON body', async () => {
    const { fetch, sent } = recordingFetch(
      [{ result: { data: 'q' } }],
      [{ result: { data: 'm' } }],
    );
    const transport = createBatchTransport({ fetch, authorization: async () => 'Bearer t0k' });

    const results = await Promise.all([
      transport.call('query', 'shift.list', { limit: 50 }),
      transport.call('mutation', 'shift.correct', { shiftId: 'a', reason: 'x', skip: undefined }),
    ]);

    expect(results).toEqual(['q', 'm']);
    expect(sent).toHaveLength(2);
    const post = sent.find((request) => request.method === 'POST')!;
    expect(post.url).toBe('/trpc/shift.correct?batch=1');
    expect(post.headers).toEqual({
      'content-type': 'application/json',
      Authorization: 'Bearer t0k',
    });
    expect(JSON.parse(post.body!)).toEqual({ 0: { shiftId: 'a', reason: 'x' } });
    const get = sent.find((request) => request.method === 'GET')!;
    expect(get.headers).toEqual({ Authorization: 'Bearer t0k' });
  });

  it('calls queued in different turns travel separately', async () => {
    const { fetch, sent } = recordingFetch([{ result: { data: 1 } }], [{ result: { data: 2 } }]);
    const transport = createBatchTransport({ fetch, authorization: noToken });
    await transport.call('query', 'a.b', undefined);
    await transport.call('query', 'a.c', undefined);
    expect(sent.map((request) => request.url.split('?')[0])).toEqual(['/trpc/a.b', '/trpc/a.c']);
  });
});

describe('reading the response', () => {
  async function settleAll(body: unknown, calls = 3) {
    const { fetch } = recordingFetch(body);
    const transport = createBatchTransport({ fetch, authorization: noToken });
    const promises = Array.from({ length: calls }, (_, n) =>
      transport.call('query', `p.q${n}`, undefined),
    );
    return Promise.allSettled(promises);
  }

  function reason(outcome: PromiseSettledResult<unknown>): ClientError {
    expect(outcome.status).toBe('rejected');
    return (outcome as PromiseRejectedResult).reason as ClientError;
  }

  it('fails only the calls that have no element with "Missing result"', async () => {
    const [first, second, third] = await settleAll([{ result: { data: 'one' } }]);
    expect(first).toEqual({ status: 'fulfilled', value: 'one' });
    expect(reason(second!).message).toBe('Missing result');
    expect(reason(third!).message).toBe('Missing result');
  });

  it('turns a failure element into the client error with data and shape', async () => {
    const shape = { code: -32003, message: 'FORBIDDEN: not yours', data: { code: 'FORBIDDEN' } };
    const [ok, failed] = await settleAll([{ result: { data: null } }, { error: shape }], 2);
    expect(ok).toEqual({ status: 'fulfilled', value: null });
    const error = reason(failed!);
    expect(error).toBeInstanceOf(ClientError);
    expect(error.message).toBe('FORBIDDEN: not yours');
    expect(error.data).toEqual({ code: 'FORBIDDEN' });
    expect(error.shape).toEqual(shape);
  });

  it.each([
    ['error without numeric code', { error: { code: 'X', message: 'm' } }],
    ['error that is a string', { error: 'boom' }],
    ['result that is not an object', { result: 5 }],
    ['element with neither', { other: true }],
    ['null element', null],
  ])('rejects a malformed element (%s)', async (_name, element) => {
    const [outcome] = await settleAll([element], 1);
    expect(reason(outcome!).message).toBe('Unable to transform response from server');
  });

  it('says "Unknown error" when a failure element carries no message', async () => {
    const [outcome] = await settleAll([{ error: { code: -32603, data: {} } }], 1);
    expect(reason(outcome!).message).toBe('Unknown error');
  });

  it('takes a body that is not an array as the answer to every call', async () => {
    const body = {
      error: { code: -32001, message: 'UNAUTHORIZED', data: { code: 'UNAUTHORIZED' } },
    };
    const outcomes = await settleAll(body, 2);
    expect(outcomes.map((outcome) => reason(outcome).message)).toEqual([
      'UNAUTHORIZED',
      'UNAUTHORIZED',
    ]);
  });

  it('fails every call of the batch with the parser message when the body is not JSON', async () => {
    const outcomes = await settleAll('<html>oops', 2);
    const messages = outcomes.map((outcome) => reason(outcome).message);
    expect(messages[0]).toBe(messages[1]);
    expect(messages[0]).not.toBe('');
    expect(reason(outcomes[0]!).data).toBeUndefined();
  });

  it('fails every call with the transport message when the request fails', async () => {
    const outcomes = await settleAll(new TypeError('Failed to fetch'), 2);
    expect(outcomes.map((outcome) => reason(outcome).message)).toEqual([
      'Failed to fetch',
      'Failed to fetch',
    ]);
  });
});

describe('aborting', () => {
  it('leaves a call aborted before dispatch out of the batch', async () => {
    const { fetch, sent } = recordingFetch([{ result: { data: 'kept' } }]);
    const transport = createBatchTransport({ fetch, authorization: noToken });
    const controller = new AbortController();
    const aborted = transport.call('query', 'x.gone', { a: 1 }, controller.signal);
    const kept = transport.call('query', 'x.kept', { b: 2 });
    controller.abort();

    await expect(aborted).rejects.toThrow('Aborted');
    await expect(kept).resolves.toBe('kept');
    expect(sent).toHaveLength(1);
    expect(sent[0]!.url).toBe(
      `/trpc/x.kept?batch=1&input=${encodeURIComponent(JSON.stringify({ 0: { b: 2 } }))}`,
    );
  });

  it('sends nothing when every call was aborted', async () => {
    const { fetch, sent } = recordingFetch();
    const transport = createBatchTransport({ fetch, authorization: noToken });
    const controller = new AbortController();
    const call = transport.call('query', 'x.y', undefined, controller.signal);
    controller.abort();
    await expect(call).rejects.toThrow('Aborted');
    await new Promise((resolve) => setTimeout(resolve, 5));
    expect(sent).toHaveLength(0);
  });

  it('aborts a request in flight only when all of its calls are aborted', async () => {
    let requestSignal: AbortSignal | undefined;
    let release: (() => void) | undefined;
    const fetch = vi.fn(
      (_url: string, init: RequestInit) =>
        new Promise<Response>((resolve, reject) => {
          requestSignal = init.signal ?? undefined;
          requestSignal?.addEventListener('abort', () =>
            reject(new DOMException('x', 'AbortError')),
          );
          release = () =>
            resolve(
              new Response(JSON.stringify([{ result: { data: 1 } }, { result: { data: 2 } }])),
            );
        }),
    ) as unknown as typeof globalThis.fetch;
    const transport = createBatchTransport({ fetch, authorization: noToken });
    const first = new AbortController();
    const second = new AbortController();
    const one = transport.call('query', 'a.one', undefined, first.signal);
    const two = transport.call('query', 'a.two', undefined, second.signal);
    await vi.waitFor(() => expect(requestSignal).toBeDefined());

    first.abort();
    expect(requestSignal!.aborted).toBe(false);
    second.abort();
    expect(requestSignal!.aborted).toBe(true);
    release?.();
    await expect(one).rejects.toThrow('Aborted');
    await expect(two).rejects.toThrow('Aborted');
  });
});
