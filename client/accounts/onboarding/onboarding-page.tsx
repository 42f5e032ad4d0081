import { Building2 } from 'lucide-react';

import { authClient } from '@/foundation/auth/auth-client';
import { Card } from '@/foundation/components/ui/card';
import { ProductMark } from '@/foundation/frame/product-mark';

/** Fixed English, like the rest of onboarding; the steps themselves are still to come. */
export default function OnboardingPage() {
  const { data } = authClient.useSession();
  return (
    <main className="flex min-h-screen items-center justify-center bg-muted/30 p-4">
      <Card className="w-full max-w-lg space-y-5 p-8 text-center">
        <ProductMark className="mx-auto size-12" />
        <h1 className="text-2xl font-semibold">Set up your organization</h1>
        {data && <p className="text-sm text-muted-foreground">Signed in as {data.user.email}</p>}
        <div className="flex items-center justify-center gap-2 rounded-lg border bg-muted/40 p-4 text-sm text-muted-foreground">
          <Building2 className="size-4" aria-hidden="true" />
          Organization setup is coming soon.
        </div>
      </Card>
    </main>
  );
}
