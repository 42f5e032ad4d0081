// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formatFCFA } from './format-fcfa';

const NNBSP = '\u202f';
const NBSP = '\u00a0';
const SYMBOL = `${NBSP}F${NNBSP}CFA`;

describe('formatFCFA', () => {
  it.each([
    [1234567, `1${NNBSP}234${NNBSP}567${SYMBOL}`],
    [1234.5, `1${NNBSP}235${SYMBOL}`],
    [1234.49, `1${NNBSP}234${SYMBOL}`],
    [0, `0${SYMBOL}`],
    [999, `999${SYMBOL}`],
    [2.5, `3${SYMBOL}`],
    [-1234.5, `-1${NNBSP}235${SYMBOL}`],
    [-2.5, `-3${SYMBOL}`],
    [-750, `-750${SYMBOL}`],
    [-0.4, `0${SYMBOL}`],
  ])('formats %s as %j', (amount, expected) => {
    expect(formatFCFA(amount)).toBe(expected);
  });
});
