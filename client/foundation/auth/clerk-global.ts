/**
 * The browser identity library's global object, as every page sees it. The
 * library itself (accounts/identity) installs it on `window.Clerk`; pages and
 * the call layer only read it through this contract.
 */

export interface IdentityError {
  code: string;
  message: string;
  meta?: Record<string, unknown>;
}

export interface SessionResource {
  id: string;
  /** A short-lived bearer token, or null when the session has ended. */
  getToken(): Promise<string | null>;
}

export interface UserResource {
  id: string;
  fullName: string | null;
  firstName: string | null;
  lastName: string | null;
  primaryEmailAddress: { emailAddress: string } | null;
  /** Reads the user afresh from the identity service. */
  reload(): Promise<void>;
}

export interface AuthAttempt {
  status: string;
  createdSessionId: string | null;
}

export type OAuthStrategy = 'oauth_google' | 'oauth_apple';

export interface RedirectParams {
  strategy: OAuthStrategy;
  redirectUrl: string;
  redirectUrlComplete: string;
}

export interface SignInResource {
  create(params: { identifier: string; password: string }): Promise<AuthAttempt>;
  authenticateWithRedirect(params: RedirectParams): Promise<void>;
}

export interface SignUpParams {
  emailAddress: string;
  password: string;
  firstName?: string;
  lastName?: string;
}

/** The sign-up in progress; each step answers the updated attempt. */
export interface SignUpResource {
  readonly id: string | null;
  readonly status: string | null;
  readonly createdSessionId: string | null;
  create(params: SignUpParams): Promise<AuthAttempt>;
  prepareEmailAddressVerification(params: { strategy: 'email_code' }): Promise<AuthAttempt>;
  attemptEmailAddressVerification(params: { code: string }): Promise<AuthAttempt>;
  authenticateWithRedirect(params: RedirectParams): Promise<void>;
}

export interface ClerkGlobal {
  /** True once the library has read the browser's session state. */
  readonly loaded: boolean;
  readonly session: SessionResource | null;
  readonly user: UserResource | null;
  readonly client: { signIn: SignInResource; signUp: SignUpResource } | null;
  setActive(params: { session: string }): Promise<void>;
  signOut(): Promise<void>;
  /** Finishes an outside-provider sign-in on the return page. */
  handleRedirectCallback(): Promise<void>;
  /** Called after every change of `loaded`, `session` or `user`. */
  addListener(listener: () => void): () => void;
}

declare global {
  interface Window {
    Clerk?: ClerkGlobal;
  }
}

export function getClerk(): ClerkGlobal | undefined {
  return typeof window === 'undefined' ? undefined : window.Clerk;
}
