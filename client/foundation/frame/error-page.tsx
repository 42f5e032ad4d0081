import { TriangleAlert } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { Button } from '@/foundation/components/ui/button';
import { routes } from '@/foundation/config/routes';

function errorId(error: Error): string | undefined {
  const { digest, id } = error as Error & { digest?: unknown; id?: unknown };
  const value = digest ?? id;
  return typeof value === 'string' && value ? value : undefined;
}

export function ErrorPage({ error, onRetry }: { error: Error; onRetry: () => void }) {
  const { t } = useTranslation();
  const id = errorId(error);
  return (
    <div
      role="alert"
      className="flex min-h-[60vh] flex-col items-center justify-center gap-4 p-6 text-center"
    >
      <div className="flex size-14 items-center justify-center rounded-full bg-destructive/10 text-destructive">
        <TriangleAlert className="size-7" aria-hidden="true" />
      </div>
      <h1 className="text-2xl font-semibold">{t('error.title')}</h1>
      <p className="max-w-md text-sm text-muted-foreground">{t('error.description')}</p>
      <div className="flex gap-2">
        <Button onClick={onRetry}>{t('error.tryAgain')}</Button>
        <Button variant="outline" asChild>
          {/* A full load: the failed frame may be in no state to route. */}
          <a href={routes.dashboard.overview}>{t('error.backToDashboard')}</a>
        </Button>
      </div>
      {id && <p className="text-xs text-muted-foreground">{t('error.errorId', { id })}</p>}
    </div>
  );
}
