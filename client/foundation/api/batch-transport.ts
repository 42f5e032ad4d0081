import { ClientError, type ErrorShape, isRecord } from './client-error';

export type CallKind = 'query' | 'mutation';

export interface TransportOptions {
  /** Path of the procedure endpoint on the page's own origin. */
  endpoint?: string;
  fetch?: typeof fetch;
  /** The `Authorization` header value for one request, or null for none. */
  authorization: () => Promise<string | null>;
}

export interface BatchTransport {
  /** Queues one call; resolves with the procedure's `result.data`. */
  call(kind: CallKind, path: string, input: unknown, signal?: AbortSignal): Promise<unknown>;
}

interface PendingCall {
  path: string;
  input: unknown;
  resolve: (value: unknown) => void;
  reject: (error: ClientError) => void;
  settled: boolean;
  aborted: boolean;
  /** Set once the call travels; lets the last abort cancel the request. */
  request?: { calls: PendingCall[]; controller: AbortController };
}

const MALFORMED = 'Unable to transform response from server';

/** Call positions map to inputs; a call without input adds no key. */
export function inputMap(inputs: readonly unknown[]): Record<string, unknown> {
  const map: Record<string, unknown> = {};
  inputs.forEach((input, position) => {
    if (input !== undefined) map[String(position)] = input;
  });
  return map;
}

export function batchUrl(
  endpoint: string,
  kind: CallKind,
  calls: readonly { path: string; input: unknown }[],
): string {
  const paths = calls.map((call) => call.path).join(',');
  let url = `${endpoint}/${paths}?batch=1`;
  if (kind === 'query') {
    const map = inputMap(calls.map((call) => call.input));
    url += `&input=${encodeURIComponent(JSON.stringify(map))}`;
  }
  return url;
}

/** Turns one response element into the call's outcome. */
export function readElement(
  element: unknown,
): { ok: true; data: unknown } | { ok: false; error: ClientError } {
  if (element === undefined) return { ok: false, error: new ClientError('Missing result') };
  if (isRecord(element) && 'error' in element) {
    const shape = element.error;
    if (isRecord(shape) && typeof shape.code === 'number') {
      return { ok: false, error: ClientError.fromShape(shape as ErrorShape) };
    }
    return { ok: false, error: new ClientError(MALFORMED) };
  }
  if (isRecord(element) && isRecord(element.result)) {
    return { ok: true, data: element.result.data };
  }
  return { ok: false, error: new ClientError(MALFORMED) };
}

/**
 * Calls queued in the same turn of the event loop travel together: one GET
 * for the queries, one POST for the mutations, with no size limit.
 */
export function createBatchTransport(options: TransportOptions): BatchTransport {
  const endpoint = options.endpoint ?? '/trpc';
  const queues: Record<CallKind, PendingCall[]> = { query: [], mutation: [] };
  let scheduled = false;

  function settle(call: PendingCall, outcome: ReturnType<typeof readElement>) {
    if (call.settled) return;
    call.settled = true;
    if (outcome.ok) call.resolve(outcome.data);
    else call.reject(outcome.error);
  }

  function abort(kind: CallKind, call: PendingCall) {
    if (call.settled) return;
    call.aborted = true;
    settle(call, { ok: false, error: new ClientError('Aborted') });
    if (!call.request) {
      const queue = queues[kind];
      queue.splice(queue.indexOf(call), 1);
      return;
    }
    if (call.request.calls.every((other) => other.aborted)) call.request.controller.abort();
  }

  async function send(kind: CallKind, calls: PendingCall[]) {
    const controller = new AbortController();
    const request = { calls, controller };
    for (const call of calls) call.request = request;
    try {
      const headers: Record<string, string> = {};
      if (kind === 'mutation') headers['content-type'] = 'application/json';
      const authorization = await options.authorization();
      if (authorization) headers.Authorization = authorization;
      const doFetch = options.fetch ?? globalThis.fetch.bind(globalThis);
      const response = await doFetch(batchUrl(endpoint, kind, calls), {
        method: kind === 'query' ? 'GET' : 'POST',
        headers,
        body:
          kind === 'mutation'
            ? JSON.stringify(inputMap(calls.map((call) => call.input)))
            : undefined,
        signal: controller.signal,
      });
      const body: unknown = await response.json();
      const elements = Array.isArray(body) ? body : calls.map(() => body);
      calls.forEach((call, position) => settle(call, readElement(elements[position])));
    } catch (cause) {
      const error = ClientError.fromCause(cause);
      for (const call of calls) settle(call, { ok: false, error });
    }
  }

  function flush() {
    scheduled = false;
    for (const kind of ['query', 'mutation'] as const) {
      const calls = queues[kind].splice(0);
      if (calls.length > 0) void send(kind, calls);
    }
  }

  return {
    call(kind, path, input, signal) {
      return new Promise((resolve, reject) => {
        if (signal?.aborted) {
          reject(new ClientError('Aborted'));
          return;
        }
        const call: PendingCall = { path, input, resolve, reject, settled: false, aborted: false };
        queues[kind].push(call);
        signal?.addEventListener('abort', () => abort(kind, call), { once: true });
        if (!scheduled) {
          scheduled = true;
          setTimeout(flush, 0);
        }
      });
    },
  };
}
