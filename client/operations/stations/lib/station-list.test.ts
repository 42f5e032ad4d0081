import { describe, expect, it } from 'vitest';

import { filterStations, pageRange } from './station-list';

const items = [
  { id: '1', name: 'Station Centrale', location: 'Bamako', phone: '+223 70 00 00 00' },
  { id: '2', name: 'Kati Nord', location: 'Kati', phone: null },
  { id: '3', name: 'Sikasso', location: 'Route de Bamako' },
];

describe('filterStations', () => {
  it.each([
    ['', ['1', '2', '3']],
    ['CENTRALE', ['1']],
    ['bamako', ['1', '3']],
    ['70 00', ['1']],
    ['kati', ['2']],
    ['nowhere', []],
  ])('%j finds %j', (search, ids) => {
    expect(filterStations(items, search).map((item) => item.id)).toEqual(ids);
  });
});

describe('pageRange', () => {
  it.each([
    [0, 230, 1, 50],
    [50, 230, 51, 100],
    [200, 230, 201, 230],
  ])('offset %d of %d → %d–%d', (offset, total, first, last) => {
    expect(pageRange(offset, 50, total)).toEqual({ first, last });
  });
});
