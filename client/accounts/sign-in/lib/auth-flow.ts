import type { ClerkGlobal, OAuthStrategy } from '@/foundation/auth/clerk-global';
import { routes } from '@/foundation/config/routes';

export type AuthMode = 'sign-in' | 'sign-up';

/** What the flows need from the page: full page loads, toasts and the console. */
export interface FlowEffects {
  navigate: (url: string) => void;
  toastError: (message: string) => void;
  toastInfo: (message: string) => void;
  warn: (message: string) => void;
}

/** The thrown error's message, else the first service error's, else the fallback. */
export function authErrorMessage(error: unknown, fallback: string): string {
  if (error instanceof Error && error.message) return error.message;
  const list = (error as { errors?: { message?: unknown }[] } | null)?.errors;
  const first = Array.isArray(list) ? list[0]?.message : undefined;
  return typeof first === 'string' && first ? first : fallback;
}

const TRUST_WARNING = (when: string) =>
  `[auth] Clerk returned needs_client_trust ${when} — proceeding as if trusted (app-level 2FA will enforce if enabled)`;

async function trustAndContinue(
  clerk: ClerkGlobal,
  sessionId: string | null,
  redirectUrl: string,
  effects: FlowEffects,
  when: string,
) {
  effects.warn(TRUST_WARNING(when));
  try {
    if (!sessionId) throw new Error('no session was created');
    await clerk.setActive({ session: sessionId });
    effects.navigate(redirectUrl);
  } catch {
    effects.navigate(routes.loginTwoFactor);
  }
}

export async function signIn(
  clerk: ClerkGlobal,
  credentials: { email: string; password: string },
  redirectUrl: string,
  effects: FlowEffects,
): Promise<void> {
  const signInResource = clerk.client?.signIn;
  if (!signInResource || typeof clerk.setActive !== 'function') return;
  try {
    const attempt = await signInResource.create({
      identifier: credentials.email,
      password: credentials.password,
    });
    if (attempt.status === 'complete') {
      await clerk.setActive({ session: attempt.createdSessionId ?? '' });
      effects.navigate(redirectUrl);
    } else if (attempt.status === 'needs_client_trust') {
      await trustAndContinue(clerk, attempt.createdSessionId, redirectUrl, effects, 'on sign-in');
    } else {
      effects.toastInfo('Additional verification required — redirecting…');
      effects.navigate(`${routes.login}?__clerk_status=needs_factor`);
    }
  } catch (error) {
    effects.toastError(authErrorMessage(error, 'Authentication failed'));
  }
}

/** Answers true when the e-mail code was sent and the form should ask for it. */
export async function signUp(
  clerk: ClerkGlobal,
  fields: { email: string; password: string; firstName: string; lastName: string },
  redirectUrl: string,
  effects: FlowEffects,
): Promise<boolean> {
  const signUpResource = clerk.client?.signUp;
  if (!signUpResource || typeof clerk.setActive !== 'function') return false;
  try {
    const attempt = await signUpResource.create({
      emailAddress: fields.email,
      password: fields.password,
      ...(fields.firstName ? { firstName: fields.firstName } : {}),
      ...(fields.lastName ? { lastName: fields.lastName } : {}),
    });
    if (attempt.status === 'needs_client_trust') {
      await trustAndContinue(clerk, attempt.createdSessionId, redirectUrl, effects, 'on sign-up');
      return false;
    }
    await signUpResource.prepareEmailAddressVerification({ strategy: 'email_code' });
    return true;
  } catch (error) {
    effects.toastError(authErrorMessage(error, 'Authentication failed'));
    return false;
  }
}

export async function verifyEmailCode(
  clerk: ClerkGlobal,
  code: string,
  redirectUrl: string,
  effects: FlowEffects,
): Promise<void> {
  const signUpResource = clerk.client?.signUp;
  if (!signUpResource || typeof clerk.setActive !== 'function') return;
  try {
    const attempt = await signUpResource.attemptEmailAddressVerification({ code });
    if (attempt.status === 'complete') {
      await clerk.setActive({ session: attempt.createdSessionId ?? '' });
      effects.navigate(redirectUrl);
    } else if (attempt.status === 'needs_client_trust') {
      await trustAndContinue(
        clerk,
        attempt.createdSessionId,
        redirectUrl,
        effects,
        'after email verification',
      );
    } else {
      effects.toastError('Verification incomplete — please try again');
    }
  } catch (error) {
    effects.toastError(authErrorMessage(error, 'Verification failed'));
  }
}

export async function providerRedirect(
  clerk: ClerkGlobal,
  mode: AuthMode,
  strategy: OAuthStrategy,
  redirectUrl: string,
  effects: FlowEffects,
): Promise<void> {
  const resource = mode === 'sign-in' ? clerk.client?.signIn : clerk.client?.signUp;
  try {
    if (!resource) throw new Error('OAuth redirect failed');
    await resource.authenticateWithRedirect({
      strategy,
      redirectUrl: routes.ssoCallback,
      redirectUrlComplete: redirectUrl,
    });
  } catch (error) {
    effects.toastError(authErrorMessage(error, 'OAuth redirect failed'));
  }
}
