import { ComingSoonPage } from '@/foundation/frame/coming-soon-page';
import { NotFoundPage } from '@/foundation/frame/not-found-page';

/** A stand-alone notice for areas outside the workspace that have not shipped yet. */
export function StandaloneComingSoon() {
  return (
    <main className="flex min-h-screen items-center justify-center p-4">
      <ComingSoonPage />
    </main>
  );
}

export function StandaloneNotFound() {
  return (
    <main className="flex min-h-screen items-center justify-center p-4">
      <NotFoundPage />
    </main>
  );
}
