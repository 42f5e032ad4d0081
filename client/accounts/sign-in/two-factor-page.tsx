import { ComingSoonPage } from '@/foundation/frame/coming-soon-page';

/** The two-factor challenge arrives with its own feature; until then, a notice. */
export default function TwoFactorPage() {
  return (
    <main className="mx-auto max-w-md p-6">
      <ComingSoonPage />
    </main>
  );
}
