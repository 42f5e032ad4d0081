import { AlertTriangle, Gauge } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { Card, CardContent, CardHeader, CardTitle } from '@/foundation/components/ui/card';
import {
  Table,
  TableBody,
  TableCell,
  TableHead,
  TableHeader,
  TableRow,
} from '@/foundation/components/ui/table';
import { formatFCFA } from '@/foundation/i18n/format-fcfa';
import { cn } from '@/foundation/lib/cn';

import type { GapDiscrepancy, NozzleReading } from '../api/shift-api';
import { fuelColour, grouped, revenueShare, type ShiftTotals } from '../lib/shift-detail';

export function ShiftDetailReadings({
  readings,
  gaps,
  totals,
}: {
  readings: NozzleReading[];
  gaps: GapDiscrepancy[];
  totals: ShiftTotals;
}) {
  const { t } = useTranslation('shifts');
  const gapOf = new Map(gaps.map((gap) => [gap.nozzleId, gap]));
  const column = (key: string) => t(`detail.readingColumns.${key}`);
  return (
    <Card data-testid="nozzle-readings">
      <CardHeader>
        <CardTitle className="flex items-center gap-2">
          <Gauge className="size-4" aria-hidden="true" />
          {t('detail.nozzleReadings')}
        </CardTitle>
        <p className="text-sm text-muted-foreground">
          {t('detail.readingCount', { count: readings.length })} · {t('detail.readingsSubtitle')}
        </p>
      </CardHeader>
      <CardContent>
        <Table>
          <TableHeader>
            <TableRow>
              <TableHead>{column('position')}</TableHead>
              <TableHead>{column('fuel')}</TableHead>
              <TableHead className="text-right">{column('startIndex')}</TableHead>
              <TableHead className="text-right">{column('endIndex')}</TableHead>
              <TableHead className="text-right">{column('liters')}</TableHead>
              <TableHead className="text-right">{column('pricePerLiter')}</TableHead>
              <TableHead className="text-right">{column('revenue')}</TableHead>
            </TableRow>
          </TableHeader>
          <TableBody>
            {readings.map((reading, index) => {
              const gap = gapOf.get(reading.nozzleId);
              return (
                <TableRow
                  key={reading.id}
                  className={cn(gap && 'bg-red-500/5')}
                  data-testid="reading-row"
                  data-gap={gap ? 'true' : undefined}
                >
                  <TableCell className="font-medium">
                    <span className="flex items-center gap-1">
                      {gap && <AlertTriangle className="size-4 text-red-600" aria-hidden="true" />}
                      {index + 1}
                    </span>
                  </TableCell>
                  <TableCell>
                    {reading.fuelType ? (
                      <span
                        className={cn(
                          'rounded-md px-2 py-0.5 text-xs font-semibold',
                          fuelColour(reading.fuelType).chip,
                        )}
                      >
                        {reading.fuelType.toUpperCase()}
                      </span>
                    ) : (
                      '—'
                    )}
                  </TableCell>
                  <TableCell className="text-right tabular-nums">
                    {grouped(reading.startIndex)}
                    {gap && (
                      <span className="block text-xs text-red-600">
                        {t('detail.gapLiters', { liters: grouped(gap.gapLiters) })}
                      </span>
                    )}
                  </TableCell>
                  <TableCell className="text-right tabular-nums">
                    {reading.endIndex === null ? '—' : grouped(reading.endIndex)}
                  </TableCell>
                  <TableCell className="text-right tabular-nums">
                    {reading.litersSold === null ? '—' : `${grouped(reading.litersSold)}L`}
                  </TableCell>
                  <TableCell className="text-right tabular-nums">
                    {formatFCFA(reading.pricePerLiter)}
                  </TableCell>
                  <TableCell className="text-right tabular-nums">
                    {reading.revenue === null ? (
                      '—'
                    ) : (
                      <span className="inline-flex flex-col items-end gap-1">
                        {formatFCFA(reading.revenue)}
                        <span className="h-1 w-16 overflow-hidden rounded-full bg-muted">
                          <span
                            className="block h-full bg-primary"
                            style={{
                              width: `${Math.min(revenueShare(reading.revenue, totals.revenue), 100)}%`,
                            }}
                          />
                        </span>
                      </span>
                    )}
                  </TableCell>
                </TableRow>
              );
            })}
          </TableBody>
          <tfoot className="border-t bg-muted/40 font-semibold">
            <TableRow data-testid="readings-total">
              <TableCell colSpan={4}>{column('total')}</TableCell>
              <TableCell className="text-right tabular-nums">{grouped(totals.liters)}L</TableCell>
              <TableCell />
              <TableCell className="text-right tabular-nums">
                {formatFCFA(totals.revenue)}
              </TableCell>
            </TableRow>
          </tfoot>
        </Table>
      </CardContent>
    </Card>
  );
}
