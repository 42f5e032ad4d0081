import { errorsOf, IdentityApiError } from './identity-error';

export interface SessionState {
  id: string;
  user: {
    id: string;
    email: string;
    firstName: string | null;
    lastName: string | null;
    fullName: string | null;
  };
}

export interface AttemptAnswer {
  id?: string;
  status: string;
  createdSessionId?: string | null;
}

/** The identity API of tankora-server, on the pages' own origin. */
export class IdentityApi {
  constructor(
    private readonly base = '/auth/v1',
    private readonly doFetch: typeof fetch = (input, init) => globalThis.fetch(input, init),
  ) {}

  async client(): Promise<SessionState | null> {
    const body = await this.request<{ session: SessionState | null }>('GET', '/client');
    return body.session ?? null;
  }

  /** A fresh bearer token, or null when the cookie's session has ended. */
  async token(): Promise<{ jwt: string; expiresAt: string } | null> {
    try {
      return await this.request('POST', '/tokens', {});
    } catch (error) {
      if (error instanceof IdentityApiError && error.status === 401) return null;
      throw error;
    }
  }

  signIn(identifier: string, password: string): Promise<AttemptAnswer> {
    return this.request('POST', '/sign-ins', { identifier, password });
  }

  activate(sessionId: string): Promise<{ id: string }> {
    return this.request('POST', `/sessions/${encodeURIComponent(sessionId)}/activate`, {});
  }

  signUp(params: Record<string, string>): Promise<AttemptAnswer> {
    return this.request('POST', '/sign-ups', params);
  }

  prepareVerification(signUpId: string): Promise<AttemptAnswer> {
    return this.request('POST', `/sign-ups/${encodeURIComponent(signUpId)}/prepare-verification`, {
      strategy: 'email_code',
    });
  }

  attemptVerification(signUpId: string, code: string): Promise<AttemptAnswer> {
    return this.request('POST', `/sign-ups/${encodeURIComponent(signUpId)}/attempt-verification`, {
      code,
    });
  }

  signOut(): Promise<unknown> {
    return this.request('POST', '/sign-out', {});
  }

  oauthStart(params: {
    strategy: string;
    redirectUrl: string;
    redirectUrlComplete: string;
  }): Promise<{ url: string }> {
    return this.request('POST', '/oauth/start', params);
  }

  private async request<T>(method: 'GET' | 'POST', path: string, body?: unknown): Promise<T> {
    const response = await this.doFetch(`${this.base}${path}`, {
      method,
      headers: body === undefined ? {} : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      credentials: 'same-origin',
      cache: 'no-store',
    });
    let parsed: unknown = null;
    try {
      parsed = await response.json();
    } catch {
      // A proxy's HTML error page: the status alone tells what happened.
    }
    if (!response.ok) throw new IdentityApiError(response.status, errorsOf(parsed));
    return parsed as T;
  }
}
