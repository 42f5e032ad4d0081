import { ClipboardList, Pencil } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { Card, CardContent, CardHeader, CardTitle } from '@/foundation/components/ui/card';
import { cn } from '@/foundation/lib/cn';

import type { Shift } from '../api/shift-api';
import { detailDuration, formatShiftDate, formatShiftTime, shortRef } from '../lib/shift-detail';

const when = (iso: string) => `${formatShiftDate(iso)} · ${formatShiftTime(iso)}`;

function Fact({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex items-center justify-between gap-3 py-1.5 text-sm">
      <dt className="text-muted-foreground">{label}</dt>
      <dd className="truncate font-medium">{value}</dd>
    </div>
  );
}

function Step({ label, value, done }: { label: string; value: string; done: boolean }) {
  return (
    <li className="flex items-start gap-3 text-sm">
      <span
        className={cn(
          'mt-1.5 size-2.5 shrink-0 rounded-full',
          done ? 'bg-emerald-500' : 'bg-gray-400',
        )}
        aria-hidden="true"
      />
      <span>
        <span className="block text-muted-foreground">{label}</span>
        <span className="font-medium">{value}</span>
      </span>
    </li>
  );
}

export function ShiftDetailLog({ shift }: { shift: Shift }) {
  const { t } = useTranslation('shifts');
  const duration = detailDuration(shift.startedAt, shift.endedAt);
  return (
    <Card data-testid="operations-log">
      <CardHeader>
        <CardTitle className="flex items-center gap-2">
          <ClipboardList className="size-4" aria-hidden="true" />
          {t('detail.operationsLog')}
        </CardTitle>
        <p className="text-sm text-muted-foreground">{t('detail.shiftMetadata')}</p>
      </CardHeader>
      <CardContent className="space-y-4">
        <dl className="divide-y">
          <Fact
            label={t('detail.station')}
            value={shift.stationName ?? shortRef(shift.stationId, 8)}
          />
          <Fact label={t('detail.pump')} value={shift.pumpLabel ?? shortRef(shift.pumpId, 8)} />
          <Fact
            label={t('detail.operator')}
            value={shift.employeeName ?? shortRef(shift.employeeId, 8)}
          />
        </dl>
        <div className="space-y-2">
          <h3 className="text-sm font-semibold">{t('detail.timeline')}</h3>
          <ol className="space-y-2">
            <Step label={t('detail.started')} value={when(shift.startedAt)} done />
            {shift.endedAt ? (
              <Step label={t('detail.ended')} value={when(shift.endedAt)} done />
            ) : (
              <Step label={t('detail.ended')} value={t('detail.inProgress')} done={false} />
            )}
            <Step
              label={t('detail.duration')}
              value={duration ?? t('detail.inProgress')}
              done={duration !== null}
            />
          </ol>
        </div>
      </CardContent>
    </Card>
  );
}

export function CorrectionNote({ shift }: { shift: Shift }) {
  const { t } = useTranslation('shifts');
  if (!shift.isCorrected || !shift.correctionNote) return null;
  return (
    <Card className="border-blue-500/40 bg-blue-500/5 p-4" data-testid="correction-note">
      <h2 className="flex items-center gap-2 text-sm font-semibold">
        <Pencil className="size-4" aria-hidden="true" />
        {t('detail.correctionNote')}
      </h2>
      <p className="mt-1 whitespace-pre-wrap text-sm">{shift.correctionNote}</p>
    </Card>
  );
}
