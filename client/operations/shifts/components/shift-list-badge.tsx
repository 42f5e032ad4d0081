import { Pencil } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { cn } from '@/foundation/lib/cn';

import { shiftBadge } from '../lib/shift-list';

const tone = {
  live: { pill: 'bg-emerald-500/15 text-emerald-700 dark:text-emerald-300', dot: 'bg-emerald-500' },
  closed: { pill: 'bg-muted text-muted-foreground', dot: 'bg-zinc-400' },
  zero: { pill: 'bg-amber-500/15 text-amber-700 dark:text-amber-300', dot: 'bg-amber-500' },
} as const;

export function ShiftListBadge({ status, isCorrected }: { status: string; isCorrected: boolean }) {
  const { t } = useTranslation(['shifts', 'common']);
  const badge = shiftBadge(status);
  const label =
    badge === 'live' ? t('live') : badge === 'zero' ? t('zero') : t('common:status.closed');
  return (
    <span className="inline-flex items-center gap-2">
      <span
        data-testid="shift-status"
        className={cn(
          'inline-flex items-center gap-1.5 rounded-full px-2 py-0.5 text-xs font-medium',
          tone[badge].pill,
        )}
      >
        <span className="relative flex size-2" aria-hidden="true">
          {badge === 'live' && (
            <span className="absolute inline-flex size-full animate-ping rounded-full bg-emerald-400 opacity-75" />
          )}
          <span className={cn('relative inline-flex size-2 rounded-full', tone[badge].dot)} />
        </span>
        {label}
      </span>
      {isCorrected && (
        <span
          data-testid="shift-edited"
          className="inline-flex items-center gap-1 text-xs text-muted-foreground"
        >
          <Pencil className="size-3" aria-hidden="true" />
          {t('edited')}
        </span>
      )}
    </span>
  );
}
