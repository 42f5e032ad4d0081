import { describe, expect, it } from 'vitest';

import { i18n } from './i18n';
import { formatTimeAgo, relativeTime } from './relative-time';

const now = new Date('2026-03-10T12:00:00Z');
const ago = (seconds: number) => new Date(now.getTime() - seconds * 1000).toISOString();

describe('relative time', () => {
  it.each([
    [0, { key: 'justNow' }],
    [59, { key: 'justNow' }],
    [60, { key: 'minutes', count: 1 }],
    [3599, { key: 'minutes', count: 59 }],
    [3600, { key: 'hours', count: 1 }],
    [86_399, { key: 'hours', count: 23 }],
    [86_400, { key: 'days', count: 1 }],
    [10 * 86_400 + 5000, { key: 'days', count: 10 }],
  ])('%s seconds ago gives %j', (seconds, expected) => {
    expect(relativeTime(ago(seconds), now)).toEqual(expected);
  });

  it.each([
    ['en', 30, 'just now'],
    ['en', 300, '5m ago'],
    ['en', 7200, '2h ago'],
    ['en', 86_400 * 3, '3d ago'],
    ['fr', 30, "à l'instant"],
    ['fr', 300, 'il y a 5min'],
    ['fr', 7200, 'il y a 2h'],
    ['fr', 86_400, 'il y a 1j'],
  ])('in %s, %s seconds ago reads %j', (language, seconds, expected) => {
    expect(formatTimeAgo(i18n.getFixedT(language), ago(seconds), now)).toBe(expected);
  });
});
