import type { ShiftSummary } from '../api/shift-api';

const DAY_MS = 86_400_000;
const MINUTE_MS = 60_000;

/** Calendar days from the start day to today, both at local midnight. */
export function dayDifference(start: Date, now: Date): number {
  const midnight = (date: Date) =>
    new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
  // Rounded because a day across a daylight-saving change is 23 or 25 hours long.
  return Math.round((midnight(now) - midnight(start)) / DAY_MS);
}

export type DayLabel =
  | { kind: 'today' }
  | { kind: 'yesterday' }
  | { kind: 'weekday'; text: string }
  | { kind: 'date'; text: string };

/**
 * The list's day label. Weekday and month are written in the given locale,
 * the platform's own when none is given. A start a little in the future
 * (a clock ahead of this one) still reads "today".
 */
export function dayLabel(start: Date, now: Date, locale?: string): DayLabel {
  const days = dayDifference(start, now);
  if (days <= 0) return { kind: 'today' };
  if (days === 1) return { kind: 'yesterday' };
  if (days < 7)
    return { kind: 'weekday', text: start.toLocaleDateString(locale, { weekday: 'long' }) };
  return {
    kind: 'date',
    text: start.toLocaleDateString(locale, { month: 'short', day: 'numeric' }),
  };
}

/** "45m", "8h 5m", "8h"; minutes are rounded first, so 59.6 minutes read "1h". */
export function formatDuration(minutes: number): string {
  const whole = Math.round(minutes);
  if (whole < 60) return `${whole}m`;
  const hours = Math.floor(whole / 60);
  const rest = whole % 60;
  return rest === 0 ? `${hours}h` : `${hours}h ${rest}m`;
}

/** The duration of an ended shift; null while it is open. */
export function shiftDuration(startedAt: string, endedAt: string | null): string | null {
  if (endedAt === null) return null;
  return formatDuration((Date.parse(endedAt) - Date.parse(startedAt)) / MINUTE_MS);
}

export function formatClock(date: Date, locale?: string): string {
  return date.toLocaleTimeString(locale, { hour: '2-digit', minute: '2-digit' });
}

export interface PageTotals {
  revenue: number;
  liters: number;
  openCount: number;
  /** At least 1, so bars never divide by zero. */
  maxRevenue: number;
  maxLiters: number;
}

/** Figures over the shifts of the page on screen only. */
export function pageTotals(items: readonly ShiftSummary[]): PageTotals {
  const totals: PageTotals = { revenue: 0, liters: 0, openCount: 0, maxRevenue: 1, maxLiters: 1 };
  for (const item of items) {
    const revenue = item.totalRevenue ?? 0;
    const liters = item.totalLitersSold ?? 0;
    totals.revenue += revenue;
    totals.liters += liters;
    if (item.status === 'open') totals.openCount += 1;
    totals.maxRevenue = Math.max(totals.maxRevenue, revenue);
    totals.maxLiters = Math.max(totals.maxLiters, liters);
  }
  return totals;
}

/** A bar's width in per cent of the page's largest value, never past 100. */
export function barWidth(value: number, max: number): number {
  return Math.min(100, (value / max) * 100);
}

const liters = new Intl.NumberFormat('fr-FR', { maximumFractionDigits: 2 });

/** Litres grouped the same way in both languages, as money is. */
export function formatLiters(value: number): string {
  return liters.format(value);
}

/** The shift report covers the last 30 calendar days up to now, whatever the filter. */
export function exportPeriod(now: Date): { dateFrom: string; dateTo: string } {
  const from = new Date(now);
  from.setDate(from.getDate() - 30);
  return { dateFrom: from.toISOString(), dateTo: now.toISOString() };
}

export type ShiftBadge = 'live' | 'closed' | 'zero';

/** Codes this client does not know read as closed. */
export function shiftBadge(status: string): ShiftBadge {
  if (status === 'open') return 'live';
  if (status === 'closed_zero_sales') return 'zero';
  return 'closed';
}
