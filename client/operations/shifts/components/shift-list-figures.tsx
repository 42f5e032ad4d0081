import { useTranslation } from 'react-i18next';

import { StatCard } from '@/foundation/components/stat-card';
import { formatFCFA } from '@/foundation/i18n/format-fcfa';

import { formatLiters, type PageTotals } from '../lib/shift-list';

export function ShiftListFigures({ total, totals }: { total: number; totals: PageTotals }) {
  const { t } = useTranslation(['shifts', 'common']);
  const active = totals.openCount > 0;
  return (
    <div className="mb-6 grid gap-4 sm:grid-cols-2 lg:grid-cols-4" data-testid="shift-figures">
      <StatCard title={t('title')} value={total} description={t('totalRecords')} />
      <StatCard
        title={t('columns.litersSold')}
        value={`${formatLiters(totals.liters)} L`}
        description={t('thisPage')}
      />
      <StatCard
        title={t('columns.revenue')}
        value={formatFCFA(totals.revenue)}
        description={t('thisPage')}
      />
      <StatCard
        title={t('common:status.active')}
        value={
          <span className={active ? 'text-emerald-600 dark:text-emerald-400' : undefined}>
            {totals.openCount}
          </span>
        }
        description={active ? t('shiftsInProgress') : t('allClosed')}
        variant={active ? 'green' : 'default'}
      />
    </div>
  );
}
