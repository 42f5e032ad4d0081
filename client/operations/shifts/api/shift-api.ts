import { pathKey, procedureQuery } from '@/foundation/api/trpc';
import type { ReportResult } from '@/foundation/downloads/download';

export type ShiftStatus = 'open' | 'closed' | 'closed_zero_sales';
export type DiscrepancyStatus = 'pending' | 'accepted' | 'rejected';

export interface ShiftSummary {
  id: string;
  /** A status code of the service; codes this client does not know show as closed. */
  status: string;
  startedAt: string;
  endedAt: string | null;
  totalLitersSold: number | null;
  totalRevenue: number | null;
  isCorrected: boolean;
  stationId: string;
  stationName: string | null;
  pumpId: string;
  pumpLabel: string | null;
  employeeId: string;
  employeeName: string | null;
}

export interface NozzleReading {
  id: string;
  nozzleId: string;
  fuelType: string | null;
  startIndex: number;
  endIndex: number | null;
  litersSold: number | null;
  pricePerLiter: number;
  revenue: number | null;
}

export interface GapDiscrepancy {
  id: string;
  nozzleId: string;
  status: string;
  expectedIndex: number;
  actualIndex: number;
  gapLiters: number;
}

export interface VolumeDiscrepancy {
  id: string;
  status: string;
  expectedVolume: number;
  actualVolume: number;
  difference: number;
}

export interface Shift extends ShiftSummary {
  correctionNote: string | null;
  nozzleReadings: NozzleReading[];
  expectedCash: number | null;
  countedCash: number | null;
  cashVariance: number | null;
  mobileMoneyAmount: number | null;
  cardAmount: number | null;
  otherPaymentAmount: number | null;
  cashReconciliationNotes: string | null;
  gapDiscrepancies: GapDiscrepancy[];
  volumeDiscrepancies: VolumeDiscrepancy[];
}

export interface ShiftCorrection {
  shiftId: string;
  /** One entry per reading, in reading order; a field left empty is sent as null. */
  nozzleReadings: { nozzleId: string; correctedEndIndex: number | null }[];
  reason: string;
}

export interface ShiftReportInput {
  dateFrom: string;
  dateTo: string;
  format?: 'pdf';
}

declare module '@/foundation/api/procedure-map' {
  interface ProcedureMap {
    'shift.list': Query<
      { status?: ShiftStatus; limit: number; offset: number },
      { items: ShiftSummary[]; total: number }
    >;
    'shift.getById': Query<{ id: string }, Shift | null>;
    'shift.correct': Mutation<ShiftCorrection, unknown>;
    'report.shiftReport': Query<ShiftReportInput, ReportResult>;
  }
}

export const SHIFT_PAGE_SIZE = 50;

export const shiftListQuery = (status: ShiftStatus | undefined, offset: number) =>
  procedureQuery('shift.list', {
    ...(status ? { status } : {}),
    limit: SHIFT_PAGE_SIZE,
    offset,
  });

export const shiftQuery = (id: string) => procedureQuery('shift.getById', { id });

export const shiftsKey = pathKey('shift');
