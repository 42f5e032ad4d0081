// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import type { AuthAttempt, ClerkGlobal } from '@/foundation/auth/clerk-global';

import { isAppleDevice } from './apple-device';
import {
  authErrorMessage,
  type FlowEffects,
  providerRedirect,
  signIn,
  signUp,
  verifyEmailCode,
} from './auth-flow';

function effects() {
  return {
    navigate: vi.fn(),
    toastError: vi.fn(),
    toastInfo: vi.fn(),
    warn: vi.fn(),
  } satisfies FlowEffects;
}

function identity(overrides: {
  signIn?: () => Promise<AuthAttempt>;
  signUp?: () => Promise<AuthAttempt>;
  verify?: () => Promise<AuthAttempt>;
  setActive?: () => Promise<void>;
}) {
  const signUpCreate = vi.fn(
    overrides.signUp ?? (async () => ({ status: 'missing_requirements', createdSessionId: null })),
  );
  const prepare = vi.fn(async () => ({ status: 'missing_requirements', createdSessionId: null }));
  const clerk = {
    loaded: true,
    setActive: vi.fn(overrides.setActive ?? (async () => undefined)),
    client: {
      signIn: {
        create: vi.fn(
          overrides.signIn ?? (async () => ({ status: 'complete', createdSessionId: 's1' })),
        ),
        authenticateWithRedirect: vi.fn(async () => undefined),
      },
      signUp: {
        create: signUpCreate,
        prepareEmailAddressVerification: prepare,
        attemptEmailAddressVerification: vi.fn(
          overrides.verify ?? (async () => ({ status: 'complete', createdSessionId: 's2' })),
        ),
        authenticateWithRedirect: vi.fn(async () => undefined),
      },
    },
  };
  return { clerk: clerk as unknown as ClerkGlobal, raw: clerk };
}

const credentials = { email: 'awa@example.com', password: 'secret-enough' };

describe('sign-in flow', () => {
  it('activates the session and opens the target on "complete"', async () => {
    const { clerk, raw } = identity({});
    const fx = effects();
    await signIn(clerk, credentials, '/dashboard', fx);
    expect(raw.client.signIn.create).toHaveBeenCalledWith({
      identifier: 'awa@example.com',
      password: 'secret-enough',
    });
    expect(raw.setActive).toHaveBeenCalledWith({ session: 's1' });
    expect(fx.navigate).toHaveBeenCalledWith('/dashboard');
  });

  it('goes on as trusted on "needs_client_trust", or to the two-factor page if activation fails', async () => {
    const trusted = identity({
      signIn: async () => ({ status: 'needs_client_trust', createdSessionId: 's1' }),
    });
    const fx = effects();
    await signIn(trusted.clerk, credentials, '/dashboard', fx);
    expect(fx.warn).toHaveBeenCalledWith(
      '[auth] Clerk returned needs_client_trust on sign-in — proceeding as if trusted (app-level 2FA will enforce if enabled)',
    );
    expect(fx.navigate).toHaveBeenCalledWith('/dashboard');

    const refused = identity({
      signIn: async () => ({ status: 'needs_client_trust', createdSessionId: 's1' }),
      setActive: async () => {
        throw new Error('nope');
      },
    });
    const fx2 = effects();
    await signIn(refused.clerk, credentials, '/dashboard', fx2);
    expect(fx2.navigate).toHaveBeenCalledWith('/login/two-factor');
    expect(fx2.toastError).not.toHaveBeenCalled();
  });

  it('sends any other status to the further-factor page', async () => {
    const { clerk } = identity({
      signIn: async () => ({ status: 'needs_second_factor', createdSessionId: null }),
    });
    const fx = effects();
    await signIn(clerk, credentials, '/dashboard', fx);
    expect(fx.toastInfo).toHaveBeenCalledWith('Additional verification required — redirecting…');
    expect(fx.navigate).toHaveBeenCalledWith('/login?__clerk_status=needs_factor');
  });
});

describe('sign-up flow', () => {
  it('leaves both names out when they are empty and still asks for the e-mail code on "complete"', async () => {
    const { clerk, raw } = identity({
      signUp: async () => ({ status: 'complete', createdSessionId: 's9' }),
    });
    const fx = effects();
    const awaiting = await signUp(
      clerk,
      { ...credentials, firstName: '', lastName: '' },
      '/onboarding',
      fx,
    );
    expect(awaiting).toBe(true);
    expect(raw.client.signUp.create).toHaveBeenCalledWith({
      emailAddress: 'awa@example.com',
      password: 'secret-enough',
    });
    expect(raw.client.signUp.prepareEmailAddressVerification).toHaveBeenCalledWith({
      strategy: 'email_code',
    });
    expect(fx.navigate).not.toHaveBeenCalled();
  });

  it('sends the names that were given', async () => {
    const { clerk, raw } = identity({});
    await signUp(
      clerk,
      { ...credentials, firstName: 'Awa', lastName: '' },
      '/onboarding',
      effects(),
    );
    expect(raw.client.signUp.create).toHaveBeenCalledWith({
      emailAddress: 'awa@example.com',
      password: 'secret-enough',
      firstName: 'Awa',
    });
  });

  it('skips the code step only on "needs_client_trust"', async () => {
    const { clerk, raw } = identity({
      signUp: async () => ({ status: 'needs_client_trust', createdSessionId: 's3' }),
    });
    const fx = effects();
    expect(
      await signUp(clerk, { ...credentials, firstName: '', lastName: '' }, '/onboarding', fx),
    ).toBe(false);
    expect(raw.client.signUp.prepareEmailAddressVerification).not.toHaveBeenCalled();
    expect(fx.navigate).toHaveBeenCalledWith('/onboarding');
  });

  it('verifies the code, or says it is incomplete', async () => {
    const done = identity({});
    const fx = effects();
    await verifyEmailCode(done.clerk, '123456', '/onboarding', fx);
    expect(done.raw.client.signUp.attemptEmailAddressVerification).toHaveBeenCalledWith({
      code: '123456',
    });
    expect(done.raw.setActive).toHaveBeenCalledWith({ session: 's2' });
    expect(fx.navigate).toHaveBeenCalledWith('/onboarding');

    const partial = identity({
      verify: async () => ({ status: 'missing_requirements', createdSessionId: null }),
    });
    const fx2 = effects();
    await verifyEmailCode(partial.clerk, '123456', '/onboarding', fx2);
    expect(fx2.toastError).toHaveBeenCalledWith('Verification incomplete — please try again');
    expect(fx2.navigate).not.toHaveBeenCalled();
  });
});

describe('error messages', () => {
  const bare = Object.assign(new Error(''), { errors: [] });
  it.each([
    ['an error with a message', new Error('Password is incorrect.'), 'Password is incorrect.'],
    [
      'a service error list',
      Object.assign(new Error(''), { errors: [{ message: 'Too many requests.' }] }),
      'Too many requests.',
    ],
    ['a plain object with a list', { errors: [{ message: 'From the list' }] }, 'From the list'],
    ['nothing usable', bare, 'Authentication failed'],
    ['a string', 'boom', 'Authentication failed'],
  ])('uses %s', (_case, error, expected) => {
    expect(authErrorMessage(error, 'Authentication failed')).toBe(expected);
  });

  it('falls back per form', async () => {
    const failing = identity({
      signIn: async () => {
        throw bare;
      },
      verify: async () => {
        throw bare;
      },
    });
    const fx = effects();
    await signIn(failing.clerk, credentials, '/dashboard', fx);
    await verifyEmailCode(failing.clerk, '1', '/onboarding', fx);
    expect(fx.toastError.mock.calls).toEqual([['Authentication failed'], ['Verification failed']]);
  });

  it('reports a provider redirect that cannot start', async () => {
    const { clerk, raw } = identity({});
    raw.client.signIn.authenticateWithRedirect.mockRejectedValueOnce({});
    const fx = effects();
    await providerRedirect(clerk, 'sign-in', 'oauth_google', '/dashboard', fx);
    expect(raw.client.signIn.authenticateWithRedirect).toHaveBeenCalledWith({
      strategy: 'oauth_google',
      redirectUrl: '/sso-callback',
      redirectUrlComplete: '/dashboard',
    });
    expect(fx.toastError).toHaveBeenCalledWith('OAuth redirect failed');
  });
});

describe('Apple device detection', () => {
  const nav = (userAgent: string, platform = '', maxTouchPoints = 0) => ({
    userAgent,
    platform,
    maxTouchPoints,
  });
  it.each([
    [
      'a desktop Mac',
      nav('Mozilla/5.0 (Macintosh; Intel Mac OS X 14_2) AppleWebKit/605.1.15'),
      true,
    ],
    ['an iPhone', nav('Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)'), true],
    ['an iPad posing as a Mac', nav('Mozilla/5.0 Safari', 'MacIntel', 5), true],
    ['Windows', nav('Mozilla/5.0 (Windows NT 10.0; Win64; x64) Chrome/120', 'Win32'), false],
    [
      'Android',
      nav('Mozilla/5.0 (Linux; Android 14; Pixel 8) Chrome/120', 'Linux armv8l', 5),
      false,
    ],
    ['a Mac platform without touch', nav('Mozilla/5.0 Safari', 'MacIntel', 0), false],
  ])('%s gives %s', (_case, navigator, expected) => {
    expect(isAppleDevice(navigator)).toBe(expected);
  });

  it('says no without a navigator', () => {
    expect(isAppleDevice(undefined)).toBe(false);
  });
});
