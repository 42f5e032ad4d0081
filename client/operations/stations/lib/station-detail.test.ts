import { describe, expect, it } from 'vitest';

import {
  capacityInThousands,
  deleteRefusal,
  fillBand,
  fillPercent,
  pumpName,
  readCapacity,
  totalFillPercent,
} from './station-detail';

describe('tank gauges', () => {
  it.each([
    [30000, 0, 0, 'critical'],
    [30000, 5849, 19, 'critical'],
    [30000, 5850, 20, 'low'],
    [30000, 14849, 49, 'low'],
    [30000, 14850, 50, 'normal'],
    [30000, 30000, 100, 'normal'],
  ])('%d L holding %d L is %d%% (%s)', (capacity, currentVolume, percent, band) => {
    expect(fillPercent({ capacity, currentVolume })).toBe(percent);
    expect(fillBand(percent)).toBe(band);
  });

  it('weighs the total fill by capacity and shows capacity in thousands', () => {
    const tanks = [
      { capacity: 10000, currentVolume: 10000 },
      { capacity: 50000, currentVolume: 5000 },
    ];
    expect(totalFillPercent(tanks)).toBe(25);
    expect(totalFillPercent([])).toBe(0);
    expect(capacityInThousands(tanks)).toBe('60k L');
    expect(capacityInThousands([{ capacity: 25500, currentVolume: 0 }])).toBe('26k L');
  });
});

describe('readCapacity', () => {
  it.each([
    ['10000', 10000],
    ['100000', 100000],
    ['9999', null],
    ['100001', null],
    ['', null],
    ['0', null],
  ])('%j → %j', (text, expected) => {
    expect(readCapacity(text)).toBe(expected);
  });
});

describe('pumpName', () => {
  it('falls back to the first eight characters of the identifier', () => {
    expect(pumpName({ id: 'abcdef123456', label: null })).toBe('Pump abcdef12');
    expect(pumpName({ id: 'abcdef123456', label: 'Front' })).toBe('Front');
  });
});

describe('deleteRefusal', () => {
  it.each([
    ['tank', 'tank has shift records', 'deleteTankBlocked'],
    ['pump', 'pump has shift records', 'deletePumpBlocked'],
    ['nozzle', 'nozzle has shift readings', 'deleteNozzleBlocked'],
    ['nozzle', 'nozzle has shift records', null],
    ['tank', 'not found', null],
  ] as const)('%s refused with %j', (kind, message, expected) => {
    expect(deleteRefusal(kind, message)).toBe(expected);
  });
});
