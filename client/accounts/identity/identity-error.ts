import type { IdentityError } from '@/foundation/auth/clerk-global';

/** What the identity API refused, with its error list for the forms. */
export class IdentityApiError extends Error {
  readonly errors: IdentityError[];
  readonly status: number;

  constructor(status: number, errors: IdentityError[]) {
    // Left empty when the server gave no text, so forms show their own fallback.
    super(errors[0]?.message ?? '');
    this.name = 'IdentityApiError';
    this.status = status;
    this.errors = errors;
  }
}

function isIdentityError(value: unknown): value is IdentityError {
  return (
    typeof value === 'object' &&
    value !== null &&
    typeof (value as IdentityError).code === 'string' &&
    typeof (value as IdentityError).message === 'string'
  );
}

export function errorsOf(body: unknown): IdentityError[] {
  const list = (body as { errors?: unknown } | null)?.errors;
  return Array.isArray(list) ? list.filter(isIdentityError) : [];
}
