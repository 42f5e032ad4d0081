import { describe, expect, it } from 'vitest';

import {
  formatGpsDisplay,
  getGoogleMapsUrl,
  isInWestAfrica,
  parseGpsString,
  roundCoordinate,
  toGpsString,
} from './gps';

describe('parseGpsString', () => {
  it.each([
    ['4.0511,9.7679', { latitude: 4.0511, longitude: 9.7679 }],
    ['4.0511, 9.7679', { latitude: 4.0511, longitude: 9.7679 }],
    ['  -4.5 ,  -20  ', { latitude: -4.5, longitude: -20 }],
    ['90,180', { latitude: 90, longitude: 180 }],
    ['-90,-180', { latitude: -90, longitude: -180 }],
    ['48.85,2.35', { latitude: 48.85, longitude: 2.35 }],
  ])('reads %j', (text, expected) => {
    expect(parseGpsString(text)).toEqual(expected);
  });

  it.each([
    '',
    '   ',
    '4.0511;9.7679',
    '91,0',
    '0,181',
    '-90.0001,0',
    '4.0511',
    '1,2,3',
    'a,b',
    '4.05,',
    '0x10,5',
    '1e1,5',
  ])('refuses %j', (text) => {
    expect(parseGpsString(text)).toBeNull();
  });
});

describe('formatGpsDisplay', () => {
  it.each([
    [{ latitude: 4.0511, longitude: 9.7679 }, '4.0511° N, 9.7679° E'],
    [{ latitude: -4.5, longitude: -12.25 }, '4.5000° S, 12.2500° W'],
    [{ latitude: 0, longitude: 0 }, '0.0000° N, 0.0000° E'],
  ])('shows %j as %s', (point, expected) => {
    expect(formatGpsDisplay(point)).toBe(expected);
  });
});

describe('toGpsString and getGoogleMapsUrl', () => {
  it('joins with a bare comma and round-trips through the parser', () => {
    const text = toGpsString(4.0511, -9.7679);
    expect(text).toBe('4.0511,-9.7679');
    expect(parseGpsString(text)).toEqual({ latitude: 4.0511, longitude: -9.7679 });
  });

  it('puts the text form in the q key', () => {
    const url = new URL(getGoogleMapsUrl('4.0511,9.7679'));
    expect(url.hostname).toBe('www.google.com');
    expect(url.searchParams.get('q')).toBe('4.0511,9.7679');
  });
});

describe('isInWestAfrica', () => {
  it.each([
    [4.0511, 9.7679, true],
    [-5, -20, true],
    [25, 20, true],
    [48.85, 2.35, false],
    [-5.0001, 0, false],
    [0, 20.0001, false],
  ])('(%d, %d) → %s', (latitude, longitude, expected) => {
    expect(isInWestAfrica({ latitude, longitude })).toBe(expected);
  });
});

describe('roundCoordinate', () => {
  it.each([
    [4.051149, 4.0511],
    [4.05115, 4.0512],
    [-9.76794, -9.7679],
  ])('%d → %d', (value, expected) => {
    expect(roundCoordinate(value)).toBe(expected);
  });
});
