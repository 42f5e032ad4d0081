export interface PricedPeriod {
  fuelType: string;
  pricePerLiter: number;
}

/**
 * For each row (newest first), the difference from the next older row of the
 * same fuel type within the loaded list; null where there is none.
 */
export function priceChanges(rows: PricedPeriod[]): (number | null)[] {
  return rows.map((row, index) => {
    const older = rows.slice(index + 1).find((other) => other.fuelType === row.fuelType);
    return older ? row.pricePerLiter - older.pricePerLiter : null;
  });
}

/** A typed price as sent: a whole number (decimals cut off) above 0, else null. */
export function readNewPrice(text: string): number | null {
  if (!/^\s*\d+(\.\d*)?\s*$/.test(text)) return null;
  const value = Number.parseInt(text, 10);
  return value > 0 ? value : null;
}

const DATE_FORMAT: Intl.DateTimeFormatOptions = { day: 'numeric', month: 'short', year: 'numeric' };

export function formatPriceDate(value: string | null | undefined, language: string): string {
  if (!value) return '—';
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return '—';
  return date.toLocaleDateString(language === 'fr' ? 'fr-FR' : 'en-US', DATE_FORMAT);
}
