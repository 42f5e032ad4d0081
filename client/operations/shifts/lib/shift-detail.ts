import type { NozzleReading, Shift, ShiftCorrection, VolumeDiscrepancy } from '../api/shift-api';

type Reading = Pick<
  NozzleReading,
  'nozzleId' | 'fuelType' | 'startIndex' | 'endIndex' | 'litersSold' | 'pricePerLiter' | 'revenue'
>;

export interface FuelGroup {
  fuelType: string;
  liters: number;
  revenue: number;
  nozzleCount: number;
  pricePerLiter: number;
}

/** Readings without a fuel type are grouped under this code. */
export const UNKNOWN_FUEL = 'unknown';

/** One group per fuel type, in the order each type first appears among the readings. */
export function fuelGroups(readings: readonly Reading[]): FuelGroup[] {
  const groups = new Map<string, FuelGroup>();
  for (const reading of readings) {
    const fuelType = reading.fuelType ?? UNKNOWN_FUEL;
    let group = groups.get(fuelType);
    if (!group) {
      group = {
        fuelType,
        liters: 0,
        revenue: 0,
        nozzleCount: 0,
        pricePerLiter: reading.pricePerLiter,
      };
      groups.set(fuelType, group);
    }
    group.liters += reading.litersSold ?? 0;
    group.revenue += reading.revenue ?? 0;
    group.nozzleCount += 1;
  }
  return [...groups.values()];
}

export interface ShiftTotals {
  liters: number;
  revenue: number;
  /** Whole FCFA; null when nothing was sold, since there is no price to average. */
  averagePrice: number | null;
}

/**
 * Litres arrive to the millilitre; summing them in floating point would show
 * 0.30000000000000004, so the sum is rounded back to the millilitre.
 */
function sumLitres(values: readonly (number | null)[]): number {
  return Math.round(values.reduce<number>((sum, value) => sum + (value ?? 0), 0) * 1000) / 1000;
}

export function shiftTotals(readings: readonly Reading[]): ShiftTotals {
  const liters = sumLitres(readings.map((reading) => reading.litersSold));
  const revenue = readings.reduce((sum, reading) => sum + (reading.revenue ?? 0), 0);
  return { liters, revenue, averagePrice: liters > 0 ? Math.round(revenue / liters) : null };
}

/** Group revenue as a percentage of the total; 0 when nothing was earned. */
export function revenueShare(part: number, total: number): number {
  return total > 0 ? (part / total) * 100 : 0;
}

const HOUR_MS = 3_600_000;
const MINUTE_MS = 60_000;

/**
 * Whole hours and whole minutes, both rounded down ("7h 59m", "8h 0m", "45m");
 * null while the shift has not ended.
 */
export function detailDuration(startedAt: string, endedAt: string | null): string | null {
  if (!endedAt) return null;
  const elapsed = Math.max(0, Date.parse(endedAt) - Date.parse(startedAt));
  if (!Number.isFinite(elapsed)) return null;
  const hours = Math.floor(elapsed / HOUR_MS);
  const minutes = Math.floor((elapsed % HOUR_MS) / MINUTE_MS);
  return hours > 0 ? `${hours}h ${minutes}m` : `${minutes}m`;
}

export function gapLitersTotal(gaps: readonly { gapLiters: number }[]): number {
  return sumLitres(gaps.map((gap) => gap.gapLiters));
}

/** The size of the net difference: −80 L and +30 L make 50 L. */
export function volumeDifferenceTotal(
  items: readonly Pick<VolumeDiscrepancy, 'difference'>[],
): number {
  return Math.abs(sumLitres(items.map((item) => item.difference)));
}

export type DiscrepancyBadge = 'gapPending' | 'gapAccepted' | 'gapRejected';

export function discrepancyBadge(status: string): DiscrepancyBadge {
  if (status === 'pending') return 'gapPending';
  if (status === 'accepted') return 'gapAccepted';
  return 'gapRejected';
}

export type StatusTone = 'open' | 'zeroSales' | 'closed';

/** Codes this client does not know read as closed. */
export function statusTone(status: string): StatusTone {
  if (status === 'open') return 'open';
  if (status === 'closed_zero_sales') return 'zeroSales';
  return 'closed';
}

export function canCorrect(shift: Pick<Shift, 'status' | 'isCorrected'>): boolean {
  return shift.status !== 'open' && !shift.isCorrected;
}

/** "#ab12cd": the fallback for an absent name or label. */
export function shortRef(id: string, length: number): string {
  return `#${id.slice(0, length)}`;
}

/** "+12" for a positive amount, the number as it is otherwise. */
export function signed(value: number, format: (value: number) => string): string {
  return value > 0 ? `+${format(value)}` : format(value);
}

/** The same grouping in both languages, as the station pages show quantities. */
export function grouped(value: number): string {
  return value.toLocaleString('fr-FR', { maximumFractionDigits: 3 });
}

/** "#2 (DIESEL)": a reading's position from 1 and its fuel in capitals, when known. */
export function nozzleLabel(reading: Pick<Reading, 'fuelType'>, index: number): string {
  const position = `#${index + 1}`;
  return reading.fuelType ? `${position} (${reading.fuelType.toUpperCase()})` : position;
}

/** The text each correction field opens with: the end index, or the start index while none. */
export function correctionInitialValues(readings: readonly Reading[]): string[] {
  return readings.map((reading) => String(reading.endIndex ?? reading.startIndex));
}

/**
 * The whole-number part of a field, or null when the field holds no number;
 * the service judges an absent value, so it is passed on rather than guessed.
 */
export function readCorrectedIndex(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  const value = Number(trimmed);
  if (!Number.isFinite(value)) return null;
  // Math.trunc(-0.5) is -0, which would be sent as 0 anyway; keep it plain.
  return Math.trunc(value) || 0;
}

/**
 * Typed indices are sent as whole numbers. A field left as it opened sends the
 * recorded index itself: meters are read to the centilitre, and cutting an
 * untouched 196437.46 to 196437 would quietly take litres off a nozzle the
 * manager never meant to correct.
 */
export function correctionPayload(
  shiftId: string,
  readings: readonly Pick<Reading, 'nozzleId' | 'startIndex' | 'endIndex'>[],
  values: readonly string[],
  reason: string,
): ShiftCorrection {
  return {
    shiftId,
    nozzleReadings: readings.map((reading, index) => {
      const recorded = reading.endIndex ?? reading.startIndex;
      const text = values[index] ?? '';
      return {
        nozzleId: reading.nozzleId,
        correctedEndIndex: text === String(recorded) ? recorded : readCorrectedIndex(text),
      };
    }),
    reason,
  };
}

/** Fuel colours of this page, by code; anything else is neutral grey. */
const FUEL_COLOURS: Record<string, { dot: string; text: string; chip: string }> = {
  essence: {
    dot: 'bg-emerald-500',
    text: 'text-emerald-700 dark:text-emerald-300',
    chip: 'bg-emerald-500/15 text-emerald-700 dark:text-emerald-300',
  },
  diesel: {
    dot: 'bg-amber-500',
    text: 'text-amber-700 dark:text-amber-300',
    chip: 'bg-amber-500/15 text-amber-700 dark:text-amber-300',
  },
  super: {
    dot: 'bg-blue-500',
    text: 'text-blue-700 dark:text-blue-300',
    chip: 'bg-blue-500/15 text-blue-700 dark:text-blue-300',
  },
  gasoil: {
    dot: 'bg-pink-500',
    text: 'text-pink-700 dark:text-pink-300',
    chip: 'bg-pink-500/15 text-pink-700 dark:text-pink-300',
  },
  petrole: {
    dot: 'bg-purple-500',
    text: 'text-purple-700 dark:text-purple-300',
    chip: 'bg-purple-500/15 text-purple-700 dark:text-purple-300',
  },
};

const NEUTRAL = {
  dot: 'bg-gray-400',
  text: 'text-muted-foreground',
  chip: 'bg-muted text-muted-foreground',
};

export function fuelColour(code: string | null): { dot: string; text: string; chip: string } {
  const colour = code && Object.hasOwn(FUEL_COLOURS, code) ? FUEL_COLOURS[code] : undefined;
  return colour ?? NEUTRAL;
}

/** "essence" → "Essence": the fuel mix shows codes with a capital first letter. */
export function capitalised(code: string): string {
  return code.charAt(0).toUpperCase() + code.slice(1);
}

/** "Mon, Mar 2, 2026" in the platform's own locale. */
export function formatShiftDate(iso: string): string {
  return new Date(iso).toLocaleDateString(undefined, {
    weekday: 'short',
    month: 'short',
    day: 'numeric',
    year: 'numeric',
  });
}

/** Two-digit hours and minutes in the platform's own locale. */
export function formatShiftTime(iso: string): string {
  return new Date(iso).toLocaleTimeString(undefined, { hour: '2-digit', minute: '2-digit' });
}
