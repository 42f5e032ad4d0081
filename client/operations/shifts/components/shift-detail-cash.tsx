import { Banknote } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { Card, CardContent, CardHeader, CardTitle } from '@/foundation/components/ui/card';
import { formatFCFA } from '@/foundation/i18n/format-fcfa';
import { cn } from '@/foundation/lib/cn';

import type { Shift } from '../api/shift-api';
import { signed } from '../lib/shift-detail';

function Row({ label, value, className }: { label: string; value: string; className?: string }) {
  return (
    <div className="flex items-center justify-between gap-3 py-1.5 text-sm">
      <dt className="text-muted-foreground">{label}</dt>
      <dd className={cn('font-medium tabular-nums', className)}>{value}</dd>
    </div>
  );
}

/** Shown once the shift is closed and the service has worked out the cash to expect. */
export function ShiftDetailCash({ shift }: { shift: Shift }) {
  const { t } = useTranslation('shifts');
  if (shift.status === 'open' || shift.expectedCash === null) return null;
  const variance = shift.cashVariance ?? 0;
  return (
    <Card data-testid="cash-card">
      <CardHeader>
        <CardTitle className="flex items-center gap-2">
          <Banknote className="size-4" aria-hidden="true" />
          {t('cash.title')}
        </CardTitle>
      </CardHeader>
      <CardContent>
        <dl className="divide-y">
          <Row label={t('cash.expected')} value={formatFCFA(shift.expectedCash)} />
          <Row label={t('cash.counted')} value={formatFCFA(shift.countedCash ?? 0)} />
          <Row
            label={t('cash.variance')}
            value={signed(variance, formatFCFA)}
            className={
              variance === 0
                ? 'text-emerald-600 dark:text-emerald-400'
                : 'text-red-600 dark:text-red-400'
            }
          />
          <Row label={t('cash.mobileMoney')} value={formatFCFA(shift.mobileMoneyAmount ?? 0)} />
          <Row label={t('cash.card')} value={formatFCFA(shift.cardAmount ?? 0)} />
          <Row label={t('cash.other')} value={formatFCFA(shift.otherPaymentAmount ?? 0)} />
        </dl>
        {shift.cashReconciliationNotes && (
          <div className="mt-3 rounded-md bg-muted/50 p-3 text-sm">
            <p className="font-medium">{t('cash.notes')}</p>
            <p className="whitespace-pre-wrap text-muted-foreground">
              {shift.cashReconciliationNotes}
            </p>
          </div>
        )}
      </CardContent>
    </Card>
  );
}
