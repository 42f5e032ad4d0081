// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { IdentityApi } from './identity-api';
import { IdentityLibrary } from './identity-library';

const signedIn = {
  session: {
    id: 'sess_1',
    user: { id: 'u1', email: 'awa@example.com', firstName: 'Awa', lastName: null, fullName: null },
  },
};

type Route = (init: RequestInit) => { status?: number; body: unknown };

/** A stand-in identity server: one handler per "METHOD path", every call recorded. */
function server(routes: Record<string, Route>) {
  const calls: { key: string; body: unknown }[] = [];
  const fetch = vi.fn(async (url: string, init: RequestInit) => {
    const key = `${init.method} ${url}`;
    calls.push({ key, body: init.body ? JSON.parse(init.body as string) : undefined });
    const route = routes[key];
    if (!route) return new Response('{"errors":[]}', { status: 404 });
    const { status = 200, body } = route(init);
    return new Response(JSON.stringify(body), { status });
  });
  return { fetch: fetch as unknown as typeof globalThis.fetch, calls };
}

function libraryWith(routes: Record<string, Route>, now = () => 0) {
  const { fetch, calls } = server(routes);
  const navigate = vi.fn();
  const store = new Map<string, string>();
  const storage = {
    getItem: (k: string) => store.get(k) ?? null,
    setItem: (k: string, v: string) => void store.set(k, v),
    removeItem: (k: string) => void store.delete(k),
  } as unknown as Storage;
  const library = new IdentityLibrary({
    api: new IdentityApi('/auth/v1', fetch),
    now,
    navigate,
    storage: () => storage,
  });
  return { library, calls, navigate, store };
}

describe('identity library', () => {
  it('mirrors the session after loading and tells its listeners', async () => {
    const { library } = libraryWith({ 'GET /auth/v1/client': () => ({ body: signedIn }) });
    const listener = vi.fn();
    library.addListener(listener);
    expect(library.loaded).toBe(false);
    await library.load();
    expect(library.loaded).toBe(true);
    expect(listener).toHaveBeenCalled();
    expect(library.session?.id).toBe('sess_1');
    expect(library.user?.primaryEmailAddress?.emailAddress).toBe('awa@example.com');
  });

  it('counts as loaded without a session when the state cannot be read', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { library } = libraryWith({ 'GET /auth/v1/client': () => ({ status: 502, body: null }) });
    await library.load();
    expect(library.loaded).toBe(true);
    expect(library.session).toBeNull();
    warn.mockRestore();
  });

  it('reuses a token until fewer than 10 s remain, then fetches a new one', async () => {
    let clock = Date.parse('2026-01-01T10:00:00Z');
    let issued = 0;
    const { library, calls } = libraryWith(
      {
        'GET /auth/v1/client': () => ({ body: signedIn }),
        'POST /auth/v1/tokens': () => {
          issued += 1;
          return { body: { jwt: `t${issued}`, expiresAt: new Date(clock + 60_000).toISOString() } };
        },
      },
      () => clock,
    );
    await library.load();
    const [a, b] = await Promise.all([library.session!.getToken(), library.session!.getToken()]);
    expect([a, b]).toEqual(['t1', 't1']);
    clock += 49_000;
    expect(await library.session!.getToken()).toBe('t1');
    clock += 2_000;
    expect(await library.session!.getToken()).toBe('t2');
    expect(calls.filter((call) => call.key === 'POST /auth/v1/tokens')).toHaveLength(2);
  });

  it('drops the session when the server no longer knows it', async () => {
    const { library } = libraryWith({
      'GET /auth/v1/client': () => ({ body: signedIn }),
      'POST /auth/v1/tokens': () => ({
        status: 401,
        body: { errors: [{ code: 'session_not_found', message: 'No session.' }] },
      }),
    });
    await library.load();
    await expect(library.session!.getToken()).resolves.toBeNull();
    expect(library.session).toBeNull();
    expect(library.user).toBeNull();
  });

  it('throws the API error list with its first message', async () => {
    const refusal = {
      code: 'form_password_incorrect',
      message: "Couldn't find your account or the password is incorrect.",
    };
    const { library } = libraryWith({
      'POST /auth/v1/sign-ins': () => ({ status: 422, body: { errors: [refusal] } }),
    });
    const failure = await library.client.signIn
      .create({ identifier: 'a@b.co', password: 'wrongwrong' })
      .catch((error: unknown) => error);
    expect(failure).toMatchObject({ message: refusal.message, errors: [refusal] });
  });

  it('walks a sign-up through its e-mail code and activation', async () => {
    let active = false;
    const { library, calls } = libraryWith({
      'GET /auth/v1/client': () => ({ body: active ? signedIn : { session: null } }),
      'POST /auth/v1/sign-ups': () => ({
        body: { id: 'su_1', status: 'missing_requirements', unverifiedFields: ['email_address'] },
      }),
      'POST /auth/v1/sign-ups/su_1/prepare-verification': () => ({
        body: { id: 'su_1', status: 'missing_requirements' },
      }),
      'POST /auth/v1/sign-ups/su_1/attempt-verification': () => {
        active = true;
        return { body: { status: 'complete', createdSessionId: 'sess_1' } };
      },
      'POST /auth/v1/sessions/sess_1/activate': () => ({ body: { id: 'sess_1' } }),
    });
    await library.load();
    const { signUp } = library.client;
    await signUp.create({ emailAddress: 'awa@example.com', password: 'longenough', firstName: '' });
    await signUp.prepareEmailAddressVerification({ strategy: 'email_code' });
    const done = await signUp.attemptEmailAddressVerification({ code: '123456' });
    expect(done).toEqual({ status: 'complete', createdSessionId: 'sess_1' });
    await library.setActive({ session: 'sess_1' });
    expect(library.session?.id).toBe('sess_1');
    expect(calls[1]).toEqual({
      key: 'POST /auth/v1/sign-ups',
      body: { emailAddress: 'awa@example.com', password: 'longenough' },
    });
    expect(calls.find((call) => call.key.endsWith('prepare-verification'))?.body).toEqual({
      strategy: 'email_code',
    });
  });

  it('refuses provider redirects that leave the site and completes local ones', async () => {
    const { library, navigate } = libraryWith({
      'GET /auth/v1/client': () => ({ body: signedIn }),
      'POST /auth/v1/oauth/start': () => ({ body: { url: 'https://accounts.example/auth' } }),
    });
    await expect(
      library.client.signIn.authenticateWithRedirect({
        strategy: 'oauth_google',
        redirectUrl: '/sso-callback',
        redirectUrlComplete: '//evil.example/x',
      }),
    ).rejects.toThrow('paths on this site');

    await library.client.signIn.authenticateWithRedirect({
      strategy: 'oauth_google',
      redirectUrl: '/sso-callback',
      redirectUrlComplete: '/onboarding',
    });
    expect(navigate).toHaveBeenLastCalledWith('https://accounts.example/auth');
    await library.handleRedirectCallback();
    expect(navigate).toHaveBeenLastCalledWith('/onboarding');
  });
});
