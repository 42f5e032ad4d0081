import { useTranslation } from 'react-i18next';

const SECTIONS = {
  privacy: ['collected', 'use', 'sharing', 'storage', 'rights'],
  terms: ['account', 'use', 'data', 'availability', 'changes'],
} as const;

/** The date the texts below were last revised. */
const REVISED = new Date('2026-01-15T00:00:00Z');

export default function LegalPage({ document }: { document: keyof typeof SECTIONS }) {
  const { t, i18n } = useTranslation('legal');
  const date = REVISED.toLocaleDateString(i18n.language === 'en' ? 'en-US' : 'fr-FR', {
    day: 'numeric',
    month: 'long',
    year: 'numeric',
    timeZone: 'UTC',
  });
  return (
    <main className="mx-auto max-w-3xl px-4 py-16">
      <h1 className="text-3xl font-bold tracking-tight">{t(`${document}.title`)}</h1>
      <p className="mt-2 text-sm text-muted-foreground">{t('updated', { date })}</p>
      <p className="mt-6 text-muted-foreground">{t(`${document}.intro`)}</p>
      {SECTIONS[document].map((section) => (
        <section key={section} className="mt-8">
          <h2 className="text-xl font-semibold">{t(`${document}.sections.${section}.title`)}</h2>
          <p className="mt-2 leading-relaxed text-muted-foreground">
            {t(`${document}.sections.${section}.body`)}
          </p>
        </section>
      ))}
    </main>
  );
}
