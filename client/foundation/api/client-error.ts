/** The failure element's `error` object as the service sends it. */
export interface ErrorShape {
  code: number;
  message?: unknown;
  data?: Record<string, unknown> & { code?: string };
  [extra: string]: unknown;
}

/**
 * The one error every failed procedure call rejects with, whatever the cause:
 * `data` and `shape` are present only when the service answered with a
 * failure element.
 */
export class ClientError extends Error {
  readonly data?: ErrorShape['data'];
  readonly shape?: ErrorShape;

  constructor(
    message: string,
    options: { data?: ErrorShape['data']; shape?: ErrorShape; cause?: unknown } = {},
  ) {
    super(message || 'Unknown error', { cause: options.cause });
    this.name = 'ClientError';
    this.data = options.data;
    this.shape = options.shape;
  }

  static fromShape(shape: ErrorShape): ClientError {
    const message = typeof shape.message === 'string' ? shape.message : '';
    const data = isRecord(shape.data) ? shape.data : undefined;
    return new ClientError(message, { data, shape });
  }

  static fromCause(cause: unknown): ClientError {
    if (cause instanceof ClientError) return cause;
    const message = cause instanceof Error ? cause.message : typeof cause === 'string' ? cause : '';
    return new ClientError(message, { cause });
  }
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Pages tell a permission refusal from other failures this way. */
export function isForbidden(error: unknown): boolean {
  if (!(error instanceof Error)) return false;
  const code = error instanceof ClientError ? error.data?.code : undefined;
  return code === 'FORBIDDEN' || error.message.includes('FORBIDDEN');
}
