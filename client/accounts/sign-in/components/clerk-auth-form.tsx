import { LoaderCircle } from 'lucide-react';
import { type FormEvent, useEffect, useState } from 'react';
import { toast } from 'sonner';

import type { OAuthStrategy } from '@/foundation/auth/clerk-global';
import { useIdentity } from '@/foundation/auth/use-identity';
import { Button } from '@/foundation/components/ui/button';
import { Input } from '@/foundation/components/ui/input';
import { Label } from '@/foundation/components/ui/label';

import { isAppleDevice } from '../lib/apple-device';
import {
  type AuthMode,
  type FlowEffects,
  providerRedirect,
  signIn,
  signUp,
  verifyEmailCode,
} from '../lib/auth-flow';
import { AppleMark, GoogleMark } from './provider-marks';

const effects: FlowEffects = {
  navigate: (url) => window.location.assign(url),
  toastError: (message) => toast.error(message),
  toastInfo: (message) => toast.info(message),
  warn: (message) => console.warn(message),
};

function Busy({ text }: { text: string }) {
  return (
    <>
      <LoaderCircle className="animate-spin" aria-hidden="true" />
      {text}
    </>
  );
}

export interface ClerkAuthFormProps {
  mode: AuthMode;
  redirectUrl: string;
}

/** The sign-in and sign-up form; its texts are fixed English. */
export function ClerkAuthForm({ mode, redirectUrl }: ClerkAuthFormProps) {
  const { isLoaded, clerk } = useIdentity();
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [firstName, setFirstName] = useState('');
  const [lastName, setLastName] = useState('');
  const [verificationCode, setVerificationCode] = useState('');
  const [awaitingEmailCode, setAwaitingEmailCode] = useState(false);
  const [busy, setBusy] = useState(false);
  const [appleDevice, setAppleDevice] = useState(false);

  useEffect(() => {
    // Decided after the first paint on purpose: the button starts hidden everywhere.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setAppleDevice(isAppleDevice(typeof navigator === 'undefined' ? undefined : navigator));
  }, []);

  const submitCredentials = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (!isLoaded || !clerk) return;
    setBusy(true);
    try {
      if (mode === 'sign-in') {
        await signIn(clerk, { email, password }, redirectUrl, effects);
      } else if (
        await signUp(clerk, { email, password, firstName, lastName }, redirectUrl, effects)
      ) {
        setAwaitingEmailCode(true);
      }
    } finally {
      setBusy(false);
    }
  };

  const submitCode = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (!isLoaded || !clerk?.client?.signUp) return;
    setBusy(true);
    try {
      await verifyEmailCode(clerk, verificationCode, redirectUrl, effects);
    } finally {
      setBusy(false);
    }
  };

  const withProvider = (strategy: OAuthStrategy) => {
    if (!isLoaded || !clerk) return;
    void providerRedirect(clerk, mode, strategy, redirectUrl, effects);
  };

  if (mode === 'sign-up' && awaitingEmailCode) {
    return (
      <form onSubmit={submitCode} className="space-y-4">
        <div className="space-y-2">
          <Label htmlFor="clerk-code">Verification code</Label>
          <Input
            id="clerk-code"
            type="text"
            inputMode="numeric"
            autoComplete="one-time-code"
            placeholder="123456"
            required
            value={verificationCode}
            onChange={(event) => setVerificationCode(event.target.value)}
          />
        </div>
        <p className="text-sm text-muted-foreground">
          We sent a 6-digit code to {email}. Check your inbox.
        </p>
        <Button type="submit" className="w-full" disabled={busy}>
          {busy ? <Busy text="Verifying…" /> : 'Verify email'}
        </Button>
      </form>
    );
  }

  const signingIn = mode === 'sign-in';
  return (
    <form onSubmit={submitCredentials} className="space-y-4">
      {!signingIn && (
        <div className="grid grid-cols-2 gap-3">
          <div className="space-y-2">
            <Label htmlFor="clerk-first-name">First name</Label>
            <Input
              id="clerk-first-name"
              autoComplete="given-name"
              value={firstName}
              onChange={(event) => setFirstName(event.target.value)}
            />
          </div>
          <div className="space-y-2">
            <Label htmlFor="clerk-last-name">Last name</Label>
            <Input
              id="clerk-last-name"
              autoComplete="family-name"
              value={lastName}
              onChange={(event) => setLastName(event.target.value)}
            />
          </div>
        </div>
      )}
      <div className="space-y-2">
        <Label htmlFor="clerk-email">Email</Label>
        <Input
          id="clerk-email"
          type="email"
          required
          autoComplete="email"
          value={email}
          onChange={(event) => setEmail(event.target.value)}
        />
      </div>
      <div className="space-y-2">
        <Label htmlFor="clerk-password">Password</Label>
        <Input
          id="clerk-password"
          type="password"
          required
          minLength={8}
          autoComplete={signingIn ? 'current-password' : 'new-password'}
          value={password}
          onChange={(event) => setPassword(event.target.value)}
        />
      </div>
      <div id="clerk-captcha" />
      <Button type="submit" className="w-full" disabled={busy || !isLoaded}>
        {busy ? (
          <Busy text={signingIn ? 'Signing in…' : 'Creating account…'} />
        ) : signingIn ? (
          'Sign in'
        ) : (
          'Create account'
        )}
      </Button>
      <div className="flex items-center gap-3 text-xs uppercase text-muted-foreground">
        <span className="h-px flex-1 bg-border" />
        or
        <span className="h-px flex-1 bg-border" />
      </div>
      <Button
        type="button"
        variant="outline"
        className="w-full"
        disabled={!isLoaded}
        onClick={() => withProvider('oauth_google')}
      >
        <GoogleMark /> Continue with Google
      </Button>
      {appleDevice && (
        <Button
          type="button"
          variant="outline"
          className="w-full"
          disabled={!isLoaded}
          onClick={() => withProvider('oauth_apple')}
        >
          <AppleMark /> Continue with Apple
        </Button>
      )}
    </form>
  );
}
