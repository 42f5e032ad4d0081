export const FUEL_TYPES = ['essence', 'diesel', 'super'] as const;
export type FuelType = (typeof FUEL_TYPES)[number];

export function isKnownFuelType(code: string): code is FuelType {
  return (FUEL_TYPES as readonly string[]).includes(code);
}

const DOT_CLASS: Record<FuelType, string> = {
  essence: 'bg-emerald-500',
  diesel: 'bg-amber-500',
  super: 'bg-blue-500',
};

const BADGE_CLASS: Record<FuelType, string> = {
  essence: 'bg-emerald-500/15 text-emerald-700 dark:text-emerald-300',
  diesel: 'bg-amber-500/15 text-amber-700 dark:text-amber-300',
  super: 'bg-blue-500/15 text-blue-700 dark:text-blue-300',
};

export function fuelDotClass(code: string): string {
  return isKnownFuelType(code) ? DOT_CLASS[code] : 'bg-primary';
}

export function fuelBadgeClass(code: string): string {
  return isKnownFuelType(code) ? BADGE_CLASS[code] : 'bg-primary/15 text-primary';
}
