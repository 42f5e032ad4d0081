import { useTranslation } from 'react-i18next';

import { formatFCFA } from '@/foundation/i18n/format-fcfa';

import type { ShiftSummary } from '../api/shift-api';
import { barWidth, dayLabel, formatClock, formatLiters, shiftDuration } from '../lib/shift-list';

export function ShiftWhenCell({ shift, now }: { shift: ShiftSummary; now: Date }) {
  const { t } = useTranslation('shifts');
  const start = new Date(shift.startedAt);
  const label = dayLabel(start, now);
  const day =
    label.kind === 'today' ? t('today') : label.kind === 'yesterday' ? t('yesterday') : label.text;
  const duration = shiftDuration(shift.startedAt, shift.endedAt);
  return (
    <div className="space-y-0.5">
      <p className="flex items-baseline gap-2">
        <span className="font-medium">{day}</span>
        <span className="text-xs text-muted-foreground" data-testid="shift-duration">
          {duration ?? t('inProgress')}
        </span>
      </p>
      <p className="text-xs text-muted-foreground tabular-nums" data-testid="shift-times">
        {formatClock(start)}
        {shift.endedAt !== null && ` → ${formatClock(new Date(shift.endedAt))}`}
      </p>
    </div>
  );
}

function AmountBar({ text, width }: { text: string; width: number }) {
  return (
    <div className="min-w-28 space-y-1">
      <p className="font-medium tabular-nums">{text}</p>
      <div className="h-1.5 rounded-full bg-muted" aria-hidden="true">
        <div className="h-full rounded-full bg-primary/70" style={{ width: `${width}%` }} />
      </div>
    </div>
  );
}

const EMPTY = '—';

export function ShiftLitersCell({ liters, max }: { liters: number | null; max: number }) {
  if (!liters) return <span className="text-muted-foreground">{EMPTY}</span>;
  return <AmountBar text={`${formatLiters(liters)}L`} width={barWidth(liters, max)} />;
}

export function ShiftRevenueCell({ revenue, max }: { revenue: number | null; max: number }) {
  if (!revenue) return <span className="text-muted-foreground">{EMPTY}</span>;
  return <AmountBar text={formatFCFA(revenue)} width={barWidth(revenue, max)} />;
}
