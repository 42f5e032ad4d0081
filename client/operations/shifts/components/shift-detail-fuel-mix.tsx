import { PieChart } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { Card, CardContent, CardHeader, CardTitle } from '@/foundation/components/ui/card';
import { formatFCFA } from '@/foundation/i18n/format-fcfa';
import { cn } from '@/foundation/lib/cn';

import {
  capitalised,
  fuelColour,
  type FuelGroup,
  grouped,
  revenueShare,
} from '../lib/shift-detail';

export function ShiftDetailFuelMix({
  groups,
  totalRevenue,
}: {
  groups: FuelGroup[];
  totalRevenue: number;
}) {
  const { t } = useTranslation('shifts');
  const shares = groups.map((group) => ({
    group,
    share: revenueShare(group.revenue, totalRevenue),
  }));
  return (
    <Card data-testid="fuel-mix">
      <CardHeader>
        <CardTitle className="flex items-center gap-2">
          <PieChart className="size-4" aria-hidden="true" />
          {t('detail.fuelMix')}
        </CardTitle>
        <p className="text-sm text-muted-foreground">{t('detail.revenueBreakdown')}</p>
      </CardHeader>
      <CardContent className="space-y-4">
        {groups.length === 0 ? (
          <p className="text-sm text-muted-foreground">{t('detail.noRevenueYet')}</p>
        ) : (
          <>
            <div className="flex h-3 overflow-hidden rounded-full bg-muted">
              {shares.map(({ group, share }) => (
                <div
                  key={group.fuelType}
                  className={cn('h-full', fuelColour(group.fuelType).dot)}
                  style={{ width: `${share}%` }}
                  title={`${capitalised(group.fuelType)}: ${Math.round(share)}%`}
                />
              ))}
            </div>
            <ul className="flex flex-wrap gap-4 text-sm">
              {shares.map(({ group, share }) => (
                <li key={group.fuelType} className="flex items-center gap-1.5">
                  <span
                    className={cn('size-2.5 rounded-full', fuelColour(group.fuelType).dot)}
                    aria-hidden="true"
                  />
                  {capitalised(group.fuelType)}
                  <span className="text-muted-foreground tabular-nums">{Math.round(share)}%</span>
                </li>
              ))}
            </ul>
            <div className="grid gap-3 sm:grid-cols-2">
              {shares.map(({ group, share }) => (
                <div
                  key={group.fuelType}
                  className="space-y-2 rounded-lg border p-3"
                  data-testid="fuel-group"
                >
                  <div className="flex items-start justify-between gap-2">
                    <div>
                      <p className={cn('font-semibold', fuelColour(group.fuelType).text)}>
                        {capitalised(group.fuelType)}
                      </p>
                      <p className="text-xs text-muted-foreground">
                        {t('detail.nozzleCount', { count: group.nozzleCount })} ·{' '}
                        {t('detail.shareOfRevenue', { share: Math.round(share) })}
                      </p>
                    </div>
                    <p className="font-semibold tabular-nums">{formatFCFA(group.revenue)}</p>
                  </div>
                  <dl className="grid grid-cols-2 gap-2 text-xs">
                    <div>
                      <dt className="text-muted-foreground">{t('detail.volume')}</dt>
                      <dd className="font-medium tabular-nums">{grouped(group.liters)} L</dd>
                    </div>
                    <div>
                      <dt className="text-muted-foreground">{t('detail.unit')}</dt>
                      <dd className="font-medium tabular-nums">
                        {formatFCFA(group.pricePerLiter)}/L
                      </dd>
                    </div>
                  </dl>
                </div>
              ))}
            </div>
          </>
        )}
      </CardContent>
    </Card>
  );
}
