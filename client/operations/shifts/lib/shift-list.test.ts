import { describe, expect, it } from 'vitest';

import type { ShiftSummary } from '../api/shift-api';
import {
  barWidth,
  dayLabel,
  exportPeriod,
  formatDuration,
  formatLiters,
  pageTotals,
  shiftBadge,
  shiftDuration,
} from './shift-list';

// Thursday 12 March 2026, five minutes past midnight, local time.
const now = new Date(2026, 2, 12, 0, 5);

describe('dayLabel', () => {
  it.each([
    ['earlier the same day', new Date(2026, 2, 12, 0, 0), { kind: 'today' }],
    ['a few minutes ahead of this clock', new Date(2026, 2, 12, 0, 9), { kind: 'today' }],
    [
      '23:50 the day before, only 15 minutes ago',
      new Date(2026, 2, 11, 23, 50),
      { kind: 'yesterday' },
    ],
    ['00:00 the day before', new Date(2026, 2, 11, 0, 0), { kind: 'yesterday' }],
    ['two days before', new Date(2026, 2, 10, 8, 0), { kind: 'weekday', text: 'Tuesday' }],
    ['six days before', new Date(2026, 2, 6, 22, 0), { kind: 'weekday', text: 'Friday' }],
    ['seven days before', new Date(2026, 2, 5, 6, 0), { kind: 'date', text: 'Mar 5' }],
    ['across a month and a year', new Date(2025, 11, 31, 6, 0), { kind: 'date', text: 'Dec 31' }],
  ])('%s', (_, start, expected) => {
    expect(dayLabel(start, now, 'en-US')).toEqual(expected);
  });

  it('counts calendar days, not 24-hour spans, late in the evening', () => {
    const evening = new Date(2026, 2, 12, 23, 59);
    expect(dayLabel(new Date(2026, 2, 11, 0, 1), evening, 'en-US')).toEqual({ kind: 'yesterday' });
    expect(dayLabel(new Date(2026, 2, 12, 0, 1), evening, 'en-US')).toEqual({ kind: 'today' });
  });

  it('keeps whole days across a daylight-saving change (where the zone has one)', () => {
    // Europe moves its clocks on 29 March 2026: that local day lasts 23 hours.
    const after = new Date(2026, 2, 30, 0, 5);
    expect(dayLabel(new Date(2026, 2, 28, 12, 0), after, 'en-US')).toEqual({
      kind: 'weekday',
      text: 'Saturday',
    });
    expect(dayLabel(new Date(2026, 2, 29, 12, 0), after, 'en-US')).toEqual({ kind: 'yesterday' });
  });

  it('writes weekday and month in the locale given', () => {
    expect(dayLabel(new Date(2026, 2, 10, 8, 0), now, 'fr-FR')).toEqual({
      kind: 'weekday',
      text: 'mardi',
    });
  });
});

describe('durations', () => {
  it.each([
    [0, '0m'],
    [45, '45m'],
    [59.4, '59m'],
    [59.6, '1h'],
    [60, '1h'],
    [120, '2h'],
    [485, '8h 5m'],
    [480, '8h'],
    [1501, '25h 1m'],
  ])('%d minutes read %s', (minutes, text) => {
    expect(formatDuration(minutes)).toBe(text);
  });

  it('measures an ended shift from its timestamps and none while it is open', () => {
    expect(shiftDuration('2026-03-11T06:00:00Z', '2026-03-11T14:05:00Z')).toBe('8h 5m');
    expect(shiftDuration('2026-03-11T06:00:00Z', '2026-03-11T06:59:36Z')).toBe('1h');
    expect(shiftDuration('2026-03-11T23:50:00Z', null)).toBeNull();
  });
});

function shift(overrides: Partial<ShiftSummary>): ShiftSummary {
  return {
    id: 's',
    status: 'closed',
    startedAt: '2026-03-11T06:00:00Z',
    endedAt: '2026-03-11T14:00:00Z',
    totalLitersSold: null,
    totalRevenue: null,
    isCorrected: false,
    stationId: 'st',
    stationName: null,
    pumpId: 'p',
    pumpLabel: null,
    employeeId: 'e',
    employeeName: null,
    ...overrides,
  };
}

describe('pageTotals', () => {
  it.each([
    ['an empty page', [], { revenue: 0, liters: 0, openCount: 0, maxRevenue: 1, maxLiters: 1 }],
    [
      'open, closed, zero and unknown codes with nulls',
      [
        shift({ status: 'open', endedAt: null }),
        shift({ totalLitersSold: 812.5, totalRevenue: 528_125 }),
        shift({ status: 'closed_zero_sales', totalLitersSold: 0, totalRevenue: 0 }),
        shift({ status: 'suspended', totalLitersSold: 100.25, totalRevenue: 65_000 }),
        shift({ status: 'open', endedAt: null, totalLitersSold: null, totalRevenue: null }),
      ],
      { revenue: 593_125, liters: 912.75, openCount: 2, maxRevenue: 528_125, maxLiters: 812.5 },
    ],
    [
      'only fractions of a litre and a franc, where the maximum stays 1',
      [shift({ totalLitersSold: 0.4, totalRevenue: 0 })],
      { revenue: 0, liters: 0.4, openCount: 0, maxRevenue: 1, maxLiters: 1 },
    ],
  ])('%s', (_, items, expected) => {
    expect(pageTotals(items)).toEqual(expected);
  });
});

describe('barWidth', () => {
  it.each([
    [0, 1, 0],
    [50, 200, 25],
    [200, 200, 100],
    [0.4, 1, 40],
    [250, 200, 100],
  ])('%d of %d is %d%%', (value, max, width) => {
    expect(barWidth(value, max)).toBe(width);
  });
});

describe('formatLiters', () => {
  it.each([
    [0, '0'],
    [812.5, '812,5'],
    [1_234_567.891, '1 234 567,89'],
  ])('%d reads %s', (value, text) => {
    expect(formatLiters(value).replace(/\s/g, ' ')).toBe(text);
  });
});

describe('exportPeriod', () => {
  it.each([
    ['within a month', new Date(2026, 2, 31, 10, 15), new Date(2026, 2, 1, 10, 15)],
    ['across a year', new Date(2026, 0, 10, 23, 0), new Date(2025, 11, 11, 23, 0)],
    ['across a leap day', new Date(2028, 2, 15, 7, 30), new Date(2028, 1, 14, 7, 30)],
  ])('runs 30 calendar days back at the same time %s', (_, at, from) => {
    expect(exportPeriod(at)).toEqual({ dateFrom: from.toISOString(), dateTo: at.toISOString() });
  });
});

describe('shiftBadge', () => {
  it.each([
    ['open', 'live'],
    ['closed', 'closed'],
    ['closed_zero_sales', 'zero'],
    ['cancelled', 'closed'],
    ['', 'closed'],
    ['OPEN', 'closed'],
  ])('%j shows %s', (status, badge) => {
    expect(shiftBadge(status)).toBe(badge);
  });
});
