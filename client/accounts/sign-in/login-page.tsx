import { ArrowRight, BarChart3, Fuel, ShieldCheck } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';

import { Button } from '@/foundation/components/ui/button';
import { Card } from '@/foundation/components/ui/card';
import { routes } from '@/foundation/config/routes';
import { ProductMark } from '@/foundation/frame/product-mark';

import { ClerkAuthForm } from './components/clerk-auth-form';

const FEATURES = [
  { icon: Fuel, title: 'monitoringTitle', text: 'monitoringDesc' },
  { icon: BarChart3, title: 'analyticsTitle', text: 'analyticsDesc' },
  { icon: ShieldCheck, title: 'securityTitle', text: 'securityDesc' },
] as const;

export default function LoginPage() {
  const { t } = useTranslation('auth');
  return (
    <div className="grid min-h-[calc(100vh-3.5rem)] lg:grid-cols-2">
      <section className="hidden flex-col justify-center gap-10 bg-muted/40 p-12 lg:flex">
        <div className="flex items-center gap-3 text-xl font-semibold">
          <ProductMark className="size-10" /> Tankora
        </div>
        <div>
          <h1 className="text-4xl font-bold tracking-tight">{t('login.title')}</h1>
          <p className="mt-3 text-lg text-muted-foreground">{t('login.subtitle')}</p>
        </div>
        <ul className="space-y-6">
          {FEATURES.map(({ icon: Icon, title, text }) => (
            <li key={title} className="flex gap-4">
              <span className="flex size-10 shrink-0 items-center justify-center rounded-lg bg-primary/10 text-primary">
                <Icon className="size-5" aria-hidden="true" />
              </span>
              <div>
                <p className="font-medium">{t(`login.features.${title}`)}</p>
                <p className="text-sm text-muted-foreground">{t(`login.features.${text}`)}</p>
              </div>
            </li>
          ))}
        </ul>
      </section>
      <section className="flex items-center justify-center p-6">
        <div className="w-full max-w-sm space-y-6">
          <div className="space-y-2 text-center lg:hidden">
            <ProductMark className="mx-auto size-10" />
            <h1 className="text-2xl font-bold">{t('login.title')}</h1>
            <p className="text-sm text-muted-foreground">{t('login.subtitle')}</p>
          </div>
          <div className="hidden space-y-1 lg:block">
            <h2 className="text-2xl font-semibold">{t('login.desktopTitle')}</h2>
            <p className="text-sm text-muted-foreground">{t('login.desktopSubtitle')}</p>
          </div>
          <Card className="p-6">
            <ClerkAuthForm mode="sign-in" redirectUrl={routes.dashboard.overview} />
          </Card>
          <div className="flex items-center gap-3 text-xs text-muted-foreground">
            <span className="h-px flex-1 bg-border" />
            {t('login.noAccount')}
            <span className="h-px flex-1 bg-border" />
          </div>
          <Button variant="outline" className="w-full" asChild>
            <Link to={routes.signup}>
              {t('login.createAccount')} <ArrowRight aria-hidden="true" />
            </Link>
          </Button>
        </div>
      </section>
    </div>
  );
}
