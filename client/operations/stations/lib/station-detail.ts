import { MAX_CAPACITY, MIN_CAPACITY, readWhole } from './station-form';

export interface Gauged {
  capacity: number;
  currentVolume: number;
}

export function fillPercent({ capacity, currentVolume }: Gauged): number {
  return capacity > 0 ? Math.round((currentVolume / capacity) * 100) : 0;
}

export function totalFillPercent(tanks: Gauged[]): number {
  const capacity = tanks.reduce((sum, tank) => sum + tank.capacity, 0);
  const volume = tanks.reduce((sum, tank) => sum + tank.currentVolume, 0);
  return capacity > 0 ? Math.round((volume / capacity) * 100) : 0;
}

export type FillBand = 'critical' | 'low' | 'normal';

export function fillBand(percent: number): FillBand {
  if (percent < 20) return 'critical';
  if (percent < 50) return 'low';
  return 'normal';
}

export function capacityInThousands(tanks: Gauged[]): string {
  return `${Math.round(tanks.reduce((sum, tank) => sum + tank.capacity, 0) / 1000)}k L`;
}

/** The capacity to send, or null when the text is outside the allowed range. */
export function readCapacity(text: string): number | null {
  const capacity = readWhole(text);
  return capacity && capacity >= MIN_CAPACITY && capacity <= MAX_CAPACITY ? capacity : null;
}

export function pumpName(pump: { id: string; label: string | null }): string {
  return pump.label ?? `Pump ${pump.id.slice(0, 8)}`;
}

/** The service's own words for a refused delete are replaced by an explanation. */
export function deleteRefusal(
  kind: 'tank' | 'pump' | 'nozzle',
  message: string,
): 'deleteTankBlocked' | 'deletePumpBlocked' | 'deleteNozzleBlocked' | null {
  if (kind === 'nozzle') return message.includes('shift readings') ? 'deleteNozzleBlocked' : null;
  if (!message.includes('shift records')) return null;
  return kind === 'tank' ? 'deleteTankBlocked' : 'deletePumpBlocked';
}
