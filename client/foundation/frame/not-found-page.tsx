import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';

import { Button } from '@/foundation/components/ui/button';
import { routes } from '@/foundation/config/routes';

export function NotFoundPage() {
  const { t } = useTranslation();
  return (
    <div className="flex min-h-[60vh] flex-col items-center justify-center gap-3 p-6 text-center">
      <p className="text-6xl font-bold text-primary">{t('notFound.code')}</p>
      <h1 className="text-2xl font-semibold">{t('notFound.title')}</h1>
      <p className="max-w-md text-sm text-muted-foreground">{t('notFound.description')}</p>
      <div className="mt-2 flex gap-2">
        <Button asChild>
          <Link to={routes.dashboard.overview}>{t('notFound.goToDashboard')}</Link>
        </Button>
        <Button variant="outline" asChild>
          <Link to={routes.home}>{t('notFound.backToHome')}</Link>
        </Button>
      </div>
    </div>
  );
}
