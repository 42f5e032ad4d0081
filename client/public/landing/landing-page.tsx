import {
  ArrowRight,
  BarChart3,
  Check,
  Clock,
  CreditCard,
  Package,
  Tag,
  TriangleAlert,
} from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';

import { Button } from '@/foundation/components/ui/button';
import { Card } from '@/foundation/components/ui/card';
import { routes } from '@/foundation/config/routes';

const FEATURES = [
  { key: 'shifts', icon: Clock },
  { key: 'stock', icon: Package },
  { key: 'prices', icon: Tag },
  { key: 'discrepancies', icon: TriangleAlert },
  { key: 'finance', icon: CreditCard },
  { key: 'reports', icon: BarChart3 },
] as const;

const ABOUT_POINTS = ['roles', 'security', 'languages'] as const;

export default function LandingPage() {
  const { t } = useTranslation('landing');
  return (
    <main>
      <section className="mx-auto max-w-6xl px-4 py-20 text-center md:py-28">
        <p className="mx-auto mb-6 inline-block rounded-full border bg-muted/50 px-4 py-1 text-xs font-medium text-muted-foreground">
          {t('hero.badge')}
        </p>
        <h1 className="mx-auto max-w-3xl text-4xl font-bold tracking-tight md:text-6xl">
          {t('hero.title')}
        </h1>
        <p className="mx-auto mt-6 max-w-2xl text-lg text-muted-foreground">{t('hero.subtitle')}</p>
        <div className="mt-10 flex flex-col justify-center gap-3 sm:flex-row">
          <Button size="lg" asChild>
            <Link to={routes.signup}>
              {t('hero.cta')} <ArrowRight aria-hidden="true" />
            </Link>
          </Button>
          <Button size="lg" variant="outline" asChild>
            <Link to={routes.login}>{t('hero.secondary')}</Link>
          </Button>
        </div>
      </section>

      <section id="features" className="border-y bg-muted/30 py-20">
        <div className="mx-auto max-w-6xl px-4">
          <h2 className="text-center text-3xl font-bold tracking-tight">{t('features.title')}</h2>
          <p className="mx-auto mt-3 max-w-2xl text-center text-muted-foreground">
            {t('features.subtitle')}
          </p>
          <div className="mt-12 grid gap-5 sm:grid-cols-2 lg:grid-cols-3">
            {FEATURES.map(({ key, icon: Icon }) => (
              <Card key={key} className="p-6">
                <Icon className="mb-4 size-8 text-primary" aria-hidden="true" />
                <h3 className="font-semibold">{t(`features.${key}.title`)}</h3>
                <p className="mt-2 text-sm text-muted-foreground">
                  {t(`features.${key}.description`)}
                </p>
              </Card>
            ))}
          </div>
        </div>
      </section>

      <section id="about" className="mx-auto grid max-w-6xl gap-10 px-4 py-20 md:grid-cols-2">
        <div>
          <h2 className="text-3xl font-bold tracking-tight">{t('about.title')}</h2>
          <p className="mt-4 text-muted-foreground">{t('about.body')}</p>
        </div>
        <ul className="space-y-4 self-center">
          {ABOUT_POINTS.map((point) => (
            <li key={point} className="flex items-start gap-3">
              <Check className="mt-0.5 size-5 shrink-0 text-primary" aria-hidden="true" />
              <span>{t(`about.points.${point}`)}</span>
            </li>
          ))}
        </ul>
      </section>

      <section className="bg-primary py-16 text-center text-primary-foreground">
        <h2 className="text-3xl font-bold">{t('cta.title')}</h2>
        <p className="mt-3 opacity-90">{t('cta.subtitle')}</p>
        <Button size="lg" variant="secondary" className="mt-8" asChild>
          <Link to={routes.signup}>{t('cta.button')}</Link>
        </Button>
      </section>
    </main>
  );
}
