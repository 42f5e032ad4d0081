import { AlertTriangle, ArrowRight } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';

import { Card } from '@/foundation/components/ui/card';
import { routes } from '@/foundation/config/routes';
import { cn } from '@/foundation/lib/cn';

import type { GapDiscrepancy, NozzleReading, VolumeDiscrepancy } from '../api/shift-api';
import {
  discrepancyBadge,
  fuelColour,
  gapLitersTotal,
  grouped,
  signed,
  volumeDifferenceTotal,
} from '../lib/shift-detail';

const discrepancyPath = (id: string) =>
  `${routes.dashboard.discrepancies}/${encodeURIComponent(id)}`;

function StatusBadge({ status }: { status: string }) {
  const { t } = useTranslation('shifts');
  const badge = discrepancyBadge(status);
  return (
    <span
      className={cn(
        'inline-flex items-center rounded-full px-2 py-0.5 text-xs font-medium',
        badge === 'gapPending'
          ? 'bg-destructive/15 text-destructive'
          : badge === 'gapAccepted'
            ? 'bg-emerald-500/15 text-emerald-700 dark:text-emerald-300'
            : 'bg-muted text-muted-foreground',
      )}
      data-variant={badge === 'gapPending' ? 'destructive' : undefined}
    >
      {t(`detail.${badge}`)}
    </span>
  );
}

function Block({
  lead,
  status,
  id,
  expected,
  change,
  actual,
}: {
  lead?: ReactNode;
  status: string;
  id: string;
  expected: string;
  change: string;
  actual: string;
}) {
  const { t } = useTranslation('shifts');
  return (
    <div className="space-y-2 rounded-lg border bg-card p-3" data-testid="discrepancy-block">
      <div className="flex flex-wrap items-center gap-2">
        {lead}
        <StatusBadge status={status} />
        <Link to={discrepancyPath(id)} className="ml-auto text-sm text-primary hover:underline">
          {t('detail.view')}
        </Link>
      </div>
      <div className="flex flex-wrap items-center gap-3 text-sm">
        <span>
          <span className="block text-xs text-muted-foreground">{t('detail.expected')}</span>
          <span className="font-medium tabular-nums">{expected}</span>
        </span>
        <span className="flex items-center gap-1 font-medium tabular-nums">
          <ArrowRight className="size-4" aria-hidden="true" />
          {change}
        </span>
        <span>
          <span className="block text-xs text-muted-foreground">{t('detail.actual')}</span>
          <span className="font-medium tabular-nums">{actual}</span>
        </span>
      </div>
    </div>
  );
}

function AlertCard({
  tone,
  title,
  subtitle,
  testId,
  children,
}: {
  tone: 'red' | 'amber';
  title: string;
  subtitle: string;
  testId: string;
  children: ReactNode;
}) {
  return (
    <Card
      className={cn(
        'space-y-3 p-5',
        tone === 'red' ? 'border-red-500/40 bg-red-500/5' : 'border-amber-500/40 bg-amber-500/5',
      )}
      data-testid={testId}
    >
      <div className="flex items-start gap-3">
        <AlertTriangle
          className={cn('mt-0.5 size-5', tone === 'red' ? 'text-red-600' : 'text-amber-600')}
          aria-hidden="true"
        />
        <div>
          <h2 className="font-semibold">{title}</h2>
          <p className="text-sm text-muted-foreground">{subtitle}</p>
        </div>
      </div>
      <div className="space-y-2">{children}</div>
    </Card>
  );
}

export function GapCard({ gaps, readings }: { gaps: GapDiscrepancy[]; readings: NozzleReading[] }) {
  const { t } = useTranslation('shifts');
  if (gaps.length === 0) return null;
  return (
    <AlertCard
      tone="red"
      title={t('detail.indexGapDetected')}
      subtitle={t('detail.gapSubtitle', { liters: grouped(gapLitersTotal(gaps)) })}
      testId="gap-card"
    >
      {gaps.map((gap) => {
        const fuelType = readings.find((reading) => reading.nozzleId === gap.nozzleId)?.fuelType;
        return (
          <Block
            key={gap.id}
            lead={
              fuelType && (
                <span className={cn('text-sm font-semibold', fuelColour(fuelType).text)}>
                  {fuelType.toUpperCase()}
                </span>
              )
            }
            status={gap.status}
            id={gap.id}
            expected={grouped(gap.expectedIndex)}
            change={`+${grouped(gap.gapLiters)} L`}
            actual={grouped(gap.actualIndex)}
          />
        );
      })}
    </AlertCard>
  );
}

export function VolumeCard({ items }: { items: VolumeDiscrepancy[] }) {
  const { t } = useTranslation('shifts');
  if (items.length === 0) return null;
  return (
    <AlertCard
      tone="amber"
      title={t('detail.volumeDiscrepancyDetected')}
      subtitle={t('detail.volumeSubtitle', { liters: grouped(volumeDifferenceTotal(items)) })}
      testId="volume-card"
    >
      {items.map((item) => (
        <Block
          key={item.id}
          status={item.status}
          id={item.id}
          expected={`${grouped(item.expectedVolume)} L`}
          change={`${signed(item.difference, grouped)} L`}
          actual={`${grouped(item.actualVolume)} L`}
        />
      ))}
    </AlertCard>
  );
}
