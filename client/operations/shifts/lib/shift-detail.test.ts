import { describe, expect, it } from 'vitest';

import type { NozzleReading } from '../api/shift-api';
import {
  canCorrect,
  correctionInitialValues,
  correctionPayload,
  detailDuration,
  discrepancyBadge,
  fuelColour,
  fuelGroups,
  gapLitersTotal,
  nozzleLabel,
  readCorrectedIndex,
  revenueShare,
  shiftTotals,
  signed,
  statusTone,
  volumeDifferenceTotal,
} from './shift-detail';

function reading(overrides: Partial<NozzleReading>): NozzleReading {
  return {
    id: 'r',
    nozzleId: 'n',
    fuelType: 'essence',
    startIndex: 1000,
    endIndex: 1100,
    litersSold: 100,
    pricePerLiter: 700,
    revenue: 70_000,
    ...overrides,
  };
}

describe('fuelGroups', () => {
  it('groups two essence readings and one diesel, keeping the first essence price', () => {
    const groups = fuelGroups([
      reading({ nozzleId: 'a', fuelType: 'essence', litersSold: 100, revenue: 70_000 }),
      reading({
        nozzleId: 'b',
        fuelType: 'diesel',
        litersSold: 50,
        pricePerLiter: 650,
        revenue: 32_500,
      }),
      reading({
        nozzleId: 'c',
        fuelType: 'essence',
        litersSold: 20.5,
        pricePerLiter: 725,
        revenue: 14_863,
      }),
    ]);
    expect(groups).toEqual([
      { fuelType: 'essence', liters: 120.5, revenue: 84_863, nozzleCount: 2, pricePerLiter: 700 },
      { fuelType: 'diesel', liters: 50, revenue: 32_500, nozzleCount: 1, pricePerLiter: 650 },
    ]);
  });

  it('puts readings without a fuel type under "unknown", in order of first occurrence, nulls as 0', () => {
    const groups = fuelGroups([
      reading({ fuelType: null, litersSold: null, revenue: null, pricePerLiter: 600 }),
      reading({ fuelType: 'super' }),
      reading({ fuelType: null, litersSold: 10, revenue: 6000 }),
    ]);
    expect(groups.map((group) => group.fuelType)).toEqual(['unknown', 'super']);
    expect(groups[0]).toEqual({
      fuelType: 'unknown',
      liters: 10,
      revenue: 6000,
      nozzleCount: 2,
      pricePerLiter: 600,
    });
  });

  it('gives no group without readings', () => {
    expect(fuelGroups([])).toEqual([]);
  });
});

describe('shiftTotals', () => {
  it.each([
    ['rounds the average price to the nearest franc', [[3, 2000]], 3, 2000, 667],
    [
      'adds millilitres without float noise',
      [
        [0.1, 70],
        [0.2, 140],
      ],
      0.3,
      210,
      700,
    ],
    [
      'counts null litres and revenue as 0',
      [
        [null, null],
        [40, 26_000],
      ],
      40,
      26_000,
      650,
    ],
    [
      'has no average when nothing was sold',
      [
        [0, 0],
        [null, null],
      ],
      0,
      0,
      null,
    ],
    ['has no average without readings', [], 0, 0, null],
  ] as const)('%s', (_, rows, liters, revenue, averagePrice) => {
    const readings = rows.map(([litersSold, amount]) => reading({ litersSold, revenue: amount }));
    expect(shiftTotals(readings)).toEqual({ liters, revenue, averagePrice });
  });
});

describe('detailDuration', () => {
  const start = '2026-03-01T06:00:00.000Z';
  const after = (ms: number) => new Date(Date.parse(start) + ms).toISOString();
  it.each([
    ['7h 59.9m rounds down to 7h 59m', after(7 * 3_600_000 + 59.9 * 60_000), '7h 59m'],
    ['whole hours keep their minutes', after(8 * 3_600_000), '8h 0m'],
    ['under an hour shows minutes only', after(45 * 60_000 + 59_000), '45m'],
    ['under a minute shows 0m', after(30_000), '0m'],
    ['a day and more stays in hours', after(26 * 3_600_000 + 5 * 60_000), '26h 5m'],
  ])('%s', (_, end, expected) => {
    expect(detailDuration(start, end)).toBe(expected);
  });

  it('is null while the shift is open', () => {
    expect(detailDuration(start, null)).toBeNull();
  });
});

describe('discrepancy subtitles', () => {
  it('sums gaps and gives the size of the net volume difference', () => {
    expect(gapLitersTotal([{ gapLiters: 51 }, { gapLiters: 120.25 }])).toBe(171.25);
    expect(volumeDifferenceTotal([{ difference: -80 }, { difference: 30 }])).toBe(50);
    expect(volumeDifferenceTotal([{ difference: 60.5 }])).toBe(60.5);
    expect(volumeDifferenceTotal([])).toBe(0);
  });

  it.each([
    ['pending', 'gapPending'],
    ['accepted', 'gapAccepted'],
    ['rejected', 'gapRejected'],
    ['something-else', 'gapRejected'],
  ])('status %s shows %s', (status, badge) => {
    expect(discrepancyBadge(status)).toBe(badge);
  });
});

describe('revenueShare', () => {
  it.each([
    [25, 100, 25],
    [1, 3, 100 / 3],
    [0, 0, 0],
    [500, 0, 0],
  ])('%d of %d is %d%%', (part, total, share) => {
    expect(revenueShare(part, total)).toBeCloseTo(share, 10);
  });
});

describe('status and correction rights', () => {
  it.each([
    ['open', false, 'open', false],
    ['closed', false, 'closed', true],
    ['closed_zero_sales', false, 'zeroSales', true],
    ['closed', true, 'closed', false],
    ['archived', false, 'closed', true],
  ])('%s (corrected %s) reads %s, correctable %s', (status, isCorrected, tone, correctable) => {
    expect(statusTone(status)).toBe(tone);
    expect(canCorrect({ status, isCorrected })).toBe(correctable);
  });
});

describe('signed', () => {
  it.each([
    [1500, '+1500'],
    [0, '0'],
    [-1500, '-1500'],
  ])('%d → %s', (value, text) => {
    expect(signed(value, String)).toBe(text);
  });
});

describe('correction dialog', () => {
  const readings = [
    reading({ nozzleId: 'n1', fuelType: 'essence', startIndex: 1000, endIndex: 1250.5 }),
    reading({ nozzleId: 'n2', fuelType: 'diesel', startIndex: 2000, endIndex: null }),
    reading({ nozzleId: 'n3', fuelType: null, startIndex: 3000, endIndex: 3000 }),
  ];

  it('labels each field by position and fuel in capitals', () => {
    expect(readings.map(nozzleLabel)).toEqual(['#1 (ESSENCE)', '#2 (DIESEL)', '#3']);
  });

  it('opens with the end index, or the start index when there is none', () => {
    expect(correctionInitialValues(readings)).toEqual(['1250.5', '2000', '3000']);
  });

  it('sends whole numbers in reading order, an emptied field as null and the reason as typed', () => {
    expect(correctionPayload('s1', readings, ['1260.9', '', ' 3100 '], '  meter misread ')).toEqual(
      {
        shiftId: 's1',
        nozzleReadings: [
          { nozzleId: 'n1', correctedEndIndex: 1260 },
          { nozzleId: 'n2', correctedEndIndex: null },
          { nozzleId: 'n3', correctedEndIndex: 3100 },
        ],
        reason: '  meter misread ',
      },
    );
  });

  it('keeps the recorded index of a field left as it opened, and cuts a retyped one', () => {
    const sent = (values: string[]) =>
      correctionPayload('s1', readings, values, 'r').nozzleReadings.map(
        (entry) => entry.correctedEndIndex,
      );
    expect(sent(correctionInitialValues(readings))).toEqual([1250.5, 2000, 3000]);
    expect(sent(['1250.50', '2000', '3000'])).toEqual([1250, 2000, 3000]);
    expect(sent(['1250.5', '2000.7', '3000'])).toEqual([1250.5, 2000, 3000]);
  });

  it.each([
    ['12345.999', 12345],
    ['0', 0],
    ['-0.5', 0],
    ['-12.7', -12],
    ['', null],
    ['   ', null],
    ['abc', null],
    ['1e400', null],
  ])('reads %j as %j', (text, value) => {
    expect(readCorrectedIndex(text)).toBe(value);
  });
});

describe('fuelColour', () => {
  it('gives each known fuel its own colour and anything else the neutral one', () => {
    const known = ['essence', 'diesel', 'super', 'gasoil', 'petrole'].map((c) => fuelColour(c).dot);
    expect(new Set(known).size).toBe(5);
    for (const other of ['unknown', 'kerosene', 'constructor', null]) {
      expect(fuelColour(other).dot).toBe('bg-gray-400');
    }
  });
});
