import type {
  AuthAttempt,
  ClerkGlobal,
  RedirectParams,
  SessionResource,
  SignInResource,
  SignUpParams,
  SignUpResource,
  UserResource,
} from '@/foundation/auth/clerk-global';

import { type AttemptAnswer, IdentityApi, type SessionState } from './identity-api';
import { isLocalPath } from './local-path';

const COMPLETE_KEY = 'tankora:oauth-complete';
/** Tokens live 60 s; a new one is fetched once fewer than 10 s remain. */
const TOKEN_MARGIN_MS = 10_000;

export interface LibraryOptions {
  api?: IdentityApi;
  now?: () => number;
  navigate?: (url: string) => void;
  storage?: () => Storage | undefined;
}

function attempt(answer: AttemptAnswer): AuthAttempt {
  return { status: answer.status, createdSessionId: answer.createdSessionId ?? null };
}

/**
 * The browser side of our identity service, shaped as the global `Clerk`
 * object the pages and the call layer expect. The session itself lives in an
 * HttpOnly cookie; this object only mirrors who is signed in and hands out
 * short-lived bearer tokens for the procedure calls.
 */
export class IdentityLibrary implements ClerkGlobal {
  loaded = false;
  session: SessionResource | null = null;
  user: UserResource | null = null;
  readonly client: { signIn: SignInResource; signUp: SignUpResource };

  private readonly api: IdentityApi;
  private readonly now: () => number;
  private readonly navigate: (url: string) => void;
  private readonly storage: () => Storage | undefined;
  private readonly listeners = new Set<() => void>();
  private token: { jwt: string; expiresAt: number } | null = null;
  private pendingToken: Promise<string | null> | null = null;

  constructor(options: LibraryOptions = {}) {
    this.api = options.api ?? new IdentityApi();
    this.now = options.now ?? Date.now;
    this.navigate = options.navigate ?? ((url) => window.location.assign(url));
    this.storage = options.storage ?? (() => globalThis.sessionStorage);
    this.client = { signIn: this.makeSignIn(), signUp: this.makeSignUp() };
  }

  /** Reads the browser's session once; the page is usable either way. */
  async load(): Promise<void> {
    try {
      this.apply(await this.api.client());
    } catch (error) {
      console.warn('[auth] could not read the session state', error);
      this.apply(null);
    }
    this.loaded = true;
    this.emit();
  }

  addListener(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  async setActive({ session }: { session: string }): Promise<void> {
    await this.api.activate(session);
    await this.refresh();
    if (this.session?.id !== session) throw new Error('The session could not be activated.');
  }

  async signOut(): Promise<void> {
    await this.api.signOut();
    this.apply(null);
    this.emit();
  }

  async handleRedirectCallback(): Promise<void> {
    const store = this.storage();
    const target = store?.getItem(COMPLETE_KEY);
    store?.removeItem(COMPLETE_KEY);
    await this.refresh();
    if (!this.session) {
      this.navigate('/login');
      return;
    }
    this.navigate(isLocalPath(target) ? target : '/dashboard');
  }

  private async refresh(): Promise<void> {
    this.apply(await this.api.client());
    this.emit();
  }

  private apply(state: SessionState | null): void {
    this.token = null;
    if (!state) {
      this.session = null;
      this.user = null;
      return;
    }
    this.session = { id: state.id, getToken: () => this.getToken() };
    const { user } = state;
    this.user = {
      id: user.id,
      fullName: user.fullName,
      firstName: user.firstName,
      lastName: user.lastName,
      primaryEmailAddress: user.email ? { emailAddress: user.email } : null,
      reload: () => this.refresh(),
    };
  }

  private getToken(): Promise<string | null> {
    if (!this.session) return Promise.resolve(null);
    if (this.token && this.token.expiresAt - this.now() > TOKEN_MARGIN_MS) {
      return Promise.resolve(this.token.jwt);
    }
    // Views asking in the same moment share one token request.
    this.pendingToken ??= this.api
      .token()
      .then((answer) => {
        if (!answer) {
          this.apply(null);
          this.emit();
          return null;
        }
        this.token = { jwt: answer.jwt, expiresAt: Date.parse(answer.expiresAt) };
        return answer.jwt;
      })
      .finally(() => {
        this.pendingToken = null;
      });
    return this.pendingToken;
  }

  private async redirect(params: RedirectParams): Promise<void> {
    if (!isLocalPath(params.redirectUrl) || !isLocalPath(params.redirectUrlComplete)) {
      throw new Error('Redirect addresses must be paths on this site.');
    }
    this.storage()?.setItem(COMPLETE_KEY, params.redirectUrlComplete);
    const { url } = await this.api.oauthStart(params);
    this.navigate(url);
  }

  private makeSignIn(): SignInResource {
    return {
      create: async ({ identifier, password }) =>
        attempt(await this.api.signIn(identifier, password)),
      authenticateWithRedirect: (params) => this.redirect(params),
    };
  }

  private makeSignUp(): SignUpResource {
    const api = this.api;
    const redirect = (params: RedirectParams) => this.redirect(params);
    let current: { id: string | null; status: string | null; createdSessionId: string | null } = {
      id: null,
      status: null,
      createdSessionId: null,
    };
    const record = (answer: AttemptAnswer): AuthAttempt => {
      current = {
        id: answer.id ?? current.id,
        status: answer.status,
        createdSessionId: answer.createdSessionId ?? null,
      };
      return attempt(answer);
    };
    const inProgress = (): string => {
      if (!current.id) throw new Error('No sign-up is in progress.');
      return current.id;
    };
    return {
      get id() {
        return current.id;
      },
      get status() {
        return current.status;
      },
      get createdSessionId() {
        return current.createdSessionId;
      },
      async create(params: SignUpParams) {
        const body: Record<string, string> = {
          emailAddress: params.emailAddress,
          password: params.password,
        };
        if (params.firstName) body.firstName = params.firstName;
        if (params.lastName) body.lastName = params.lastName;
        return record(await api.signUp(body));
      },
      async prepareEmailAddressVerification() {
        return record(await api.prepareVerification(inProgress()));
      },
      async attemptEmailAddressVerification({ code }) {
        return record(await api.attemptVerification(inProgress(), code));
      },
      authenticateWithRedirect: redirect,
    };
  }

  private emit(): void {
    for (const listener of this.listeners) listener();
  }
}

/** Puts the library on `window.Clerk` and starts reading the session. */
export function installIdentityLibrary(): IdentityLibrary {
  const library = new IdentityLibrary();
  window.Clerk = library;
  void library.load();
  return library;
}
