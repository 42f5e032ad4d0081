import { describe, expect, it } from 'vitest';

import { formatPriceDate, priceChanges, readNewPrice } from './price-history';

describe('priceChanges', () => {
  it('compares each row with the next older row of the same fuel type', () => {
    const rows = [
      { fuelType: 'diesel', pricePerLiter: 600 },
      { fuelType: 'essence', pricePerLiter: 700 },
      { fuelType: 'diesel', pricePerLiter: 575 },
      { fuelType: 'essence', pricePerLiter: 700 },
    ];
    expect(priceChanges(rows)).toEqual([25, 0, null, null]);
  });

  it('gives a fall as a negative difference', () => {
    expect(
      priceChanges([
        { fuelType: 'super', pricePerLiter: 680 },
        { fuelType: 'super', pricePerLiter: 700 },
      ]),
    ).toEqual([-20, null]);
  });
});

describe('readNewPrice', () => {
  it.each([
    ['650', 650],
    ['650.9', 650],
    [' 1 ', 1],
    ['0', null],
    ['0.5', null],
    ['-5', null],
    ['', null],
    ['abc', null],
    ['12abc', null],
  ])('%j → %j', (text, expected) => {
    expect(readNewPrice(text)).toBe(expected);
  });
});

describe('formatPriceDate', () => {
  it.each([
    ['2025-03-03T12:00:00Z', 'en', 'Mar 3, 2025'],
    ['2025-03-03T12:00:00Z', 'fr', '3 mars 2025'],
    [null, 'en', '—'],
    ['not a date', 'fr', '—'],
  ])('%j in %s → %s', (value, language, expected) => {
    expect(formatPriceDate(value, language)).toBe(expected);
  });
});
