import { cva } from 'class-variance-authority';
import { Calendar, Clock, Droplets, Fuel, Pencil, Receipt, User, Wallet } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';

import { StatCard } from '@/foundation/components/stat-card';
import { Button } from '@/foundation/components/ui/button';
import { Card } from '@/foundation/components/ui/card';
import { routes } from '@/foundation/config/routes';
import { formatFCFA } from '@/foundation/i18n/format-fcfa';
import { cn } from '@/foundation/lib/cn';

import type { Shift } from '../api/shift-api';
import {
  canCorrect,
  detailDuration,
  formatShiftDate,
  formatShiftTime,
  grouped,
  type ShiftTotals,
  shortRef,
  type StatusTone,
  statusTone,
} from '../lib/shift-detail';

const headerCard = cva('space-y-3 p-5', {
  variants: {
    tone: {
      open: 'border-emerald-500/40 bg-emerald-500/5',
      zeroSales: 'border-amber-500/40 bg-amber-500/5',
      closed: '',
    },
  },
});

const chip = 'inline-flex items-center gap-1.5 rounded-full px-2.5 py-0.5 text-xs font-medium';

function StatusChip({ tone }: { tone: StatusTone }) {
  const { t } = useTranslation('shifts');
  if (tone === 'open') {
    return (
      <span className={cn(chip, 'bg-emerald-500/15 text-emerald-700 dark:text-emerald-300')}>
        <span className="relative flex size-2" aria-hidden="true">
          <span className="absolute inline-flex size-full animate-ping rounded-full bg-emerald-500 opacity-75" />
          <span className="relative inline-flex size-2 rounded-full bg-emerald-500" />
        </span>
        {t('live')}
      </span>
    );
  }
  if (tone === 'zeroSales') {
    return (
      <span className={cn(chip, 'bg-amber-500/15 text-amber-700 dark:text-amber-300')}>
        {t('status.zeroSales')}
      </span>
    );
  }
  return <span className={cn(chip, 'bg-muted text-muted-foreground')}>{t('status.closed')}</span>;
}

export function ShiftDetailHeader({ shift, onCorrect }: { shift: Shift; onCorrect: () => void }) {
  const { t } = useTranslation('shifts');
  const shortId = shift.id.slice(0, 8);
  const station = shift.stationName ?? `Station ${shortRef(shift.stationId, 6)}`;
  return (
    <header className="space-y-3">
      <nav className="text-sm text-muted-foreground" aria-label={t('detail.backToShifts')}>
        <Link to={routes.dashboard.shifts} className="hover:underline">
          {t('detail.backToShifts')}
        </Link>
        {' / '}
        <span>#{shortId}</span>
      </nav>
      <Card className={headerCard({ tone: statusTone(shift.status) })} data-testid="shift-header">
        <div className="flex flex-wrap items-start justify-between gap-3">
          <div className="space-y-2">
            <div className="flex flex-wrap items-center gap-2">
              <h1 className="text-2xl font-semibold tracking-tight">
                {t('detail.shiftNumber', { id: shortId })}
              </h1>
              <StatusChip tone={statusTone(shift.status)} />
              {shift.isCorrected && (
                <span className={cn(chip, 'bg-blue-500/15 text-blue-700 dark:text-blue-300')}>
                  <Pencil className="size-3" aria-hidden="true" />
                  {t('status.corrected')}
                </span>
              )}
            </div>
            <p className="flex items-center gap-2 text-sm text-muted-foreground">
              <Fuel className="size-4" aria-hidden="true" />
              {station}
              {shift.pumpLabel && ` · ${shift.pumpLabel}`}
            </p>
            <p className="flex items-center gap-2 text-sm text-muted-foreground">
              <User className="size-4" aria-hidden="true" />
              {shift.employeeName ?? shortRef(shift.employeeId, 6)}
            </p>
            <p className="flex items-center gap-2 text-sm text-muted-foreground">
              <Calendar className="size-4" aria-hidden="true" />
              {formatShiftDate(shift.startedAt)} · {formatShiftTime(shift.startedAt)}
              {shift.endedAt && ` → ${formatShiftTime(shift.endedAt)}`}
            </p>
          </div>
          {canCorrect(shift) && (
            <Button variant="outline" onClick={onCorrect}>
              <Pencil aria-hidden="true" />
              {t('detail.correct')}
            </Button>
          )}
        </div>
      </Card>
    </header>
  );
}

export function ShiftDetailFigures({ shift, totals }: { shift: Shift; totals: ShiftTotals }) {
  const { t } = useTranslation('shifts');
  return (
    <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4" data-testid="shift-figures">
      <StatCard
        title={t('detail.revenue')}
        value={formatFCFA(totals.revenue)}
        icon={<Wallet />}
        variant="green"
      />
      <StatCard
        title={t('detail.volume')}
        value={`${grouped(totals.liters)} L`}
        icon={<Droplets />}
      />
      <StatCard
        title={t('detail.duration')}
        value={detailDuration(shift.startedAt, shift.endedAt) ?? t('detail.inProgress')}
        icon={<Clock />}
      />
      <StatCard
        title={t('detail.avgPricePerL')}
        value={totals.averagePrice === null ? '—' : formatFCFA(totals.averagePrice)}
        icon={<Receipt />}
        variant="purple"
      />
    </div>
  );
}
