import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useParams } from 'react-router';

import { DetailSkeleton } from '@/foundation/components/skeletons';
import { routes } from '@/foundation/config/routes';

import { shiftQuery } from './api/shift-api';
import { CorrectionDialog } from './components/correction-dialog';
import { ShiftDetailCash } from './components/shift-detail-cash';
import { GapCard, VolumeCard } from './components/shift-detail-discrepancies';
import { ShiftDetailFuelMix } from './components/shift-detail-fuel-mix';
import { ShiftDetailFigures, ShiftDetailHeader } from './components/shift-detail-header';
import { CorrectionNote, ShiftDetailLog } from './components/shift-detail-log';
import { ShiftDetailReadings } from './components/shift-detail-readings';
import { fuelGroups, shiftTotals } from './lib/shift-detail';

export default function ShiftDetailPage() {
  const { t } = useTranslation('shifts');
  const { shiftId = '' } = useParams();
  const query = useQuery(shiftQuery(shiftId));
  const [correcting, setCorrecting] = useState(false);

  if (query.isLoading) return <DetailSkeleton />;
  const shift = query.data;
  if (!shift) {
    return (
      <div className="py-16 text-center">
        <h1 className="text-lg font-semibold">{t('detail.notFound')}</h1>
        <Link to={routes.dashboard.shifts} className="text-primary hover:underline">
          {t('detail.backLink')}
        </Link>
      </div>
    );
  }
  const totals = shiftTotals(shift.nozzleReadings);

  return (
    <div className="space-y-6">
      <ShiftDetailHeader shift={shift} onCorrect={() => setCorrecting(true)} />
      <ShiftDetailFigures shift={shift} totals={totals} />
      <ShiftDetailCash shift={shift} />
      <GapCard gaps={shift.gapDiscrepancies} readings={shift.nozzleReadings} />
      <VolumeCard items={shift.volumeDiscrepancies} />
      <div className="grid gap-6 lg:grid-cols-2">
        <ShiftDetailFuelMix
          groups={fuelGroups(shift.nozzleReadings)}
          totalRevenue={totals.revenue}
        />
        <ShiftDetailLog shift={shift} />
      </div>
      <CorrectionNote shift={shift} />
      <ShiftDetailReadings
        readings={shift.nozzleReadings}
        gaps={shift.gapDiscrepancies}
        totals={totals}
      />
      {correcting && <CorrectionDialog shift={shift} onClose={() => setCorrecting(false)} />}
    </div>
  );
}
