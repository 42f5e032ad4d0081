import { Smartphone } from 'lucide-react';
import { toast } from 'sonner';

import { authClient } from '@/foundation/auth/auth-client';
import { Button } from '@/foundation/components/ui/button';
import { Card } from '@/foundation/components/ui/card';
import { settings } from '@/foundation/config/settings';

import { ProductMark } from './product-mark';

/** Fixed English: shown to members whose work is done in the mobile app. */
export function MobileOnlyPage() {
  const signOut = () =>
    authClient.signOut().catch((error: unknown) => {
      toast.error(error instanceof Error ? error.message : String(error));
    });
  return (
    <main className="flex min-h-screen items-center justify-center bg-muted/30 p-4">
      <Card className="w-full max-w-md space-y-6 p-8 text-center">
        <ProductMark className="mx-auto size-12" />
        <div className="space-y-2">
          <h1 className="text-2xl font-semibold">Mobile app required</h1>
          <p className="text-sm text-muted-foreground">
            Your account is configured for the Tankora mobile app. The web dashboard is for station
            managers and above.
          </p>
        </div>
        <div className="space-y-3 rounded-lg border bg-muted/40 p-4 text-left">
          <p className="flex items-center gap-2 font-medium">
            <Smartphone className="size-4" aria-hidden="true" /> Get the Tankora app
          </p>
          <p className="text-sm text-muted-foreground">
            Download it on your phone to record shifts, log sales, and manage your station duties.
          </p>
          <div className="flex gap-2">
            <Button variant="outline" size="sm" asChild className="flex-1">
              <a href={settings.googlePlayUrl} target="_blank" rel="noopener noreferrer">
                Google Play
              </a>
            </Button>
            <Button variant="outline" size="sm" asChild className="flex-1">
              <a href={settings.appStoreUrl} target="_blank" rel="noopener noreferrer">
                App Store
              </a>
            </Button>
          </div>
        </div>
        <Button variant="ghost" onClick={() => void signOut()}>
          Sign out
        </Button>
      </Card>
    </main>
  );
}
