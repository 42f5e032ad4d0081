import { cn } from '@/foundation/lib/cn';

import { FUEL_TYPES } from '../lib/fuel-types';
import { useFuelLabel } from './fuel-badge';

export const SELECT_CLASS =
  'flex h-9 w-full rounded-md border border-input bg-transparent px-3 py-1 text-sm shadow-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring';

export function FuelSelect({
  id,
  value,
  onChange,
  className,
}: {
  id?: string;
  value: string;
  onChange: (value: string) => void;
  className?: string;
}) {
  const label = useFuelLabel();
  return (
    <select
      id={id}
      className={cn(SELECT_CLASS, className)}
      value={value}
      onChange={(event) => onChange(event.target.value)}
    >
      {FUEL_TYPES.map((type) => (
        <option key={type} value={type}>
          {label(type)}
        </option>
      ))}
    </select>
  );
}

export function TankSelect({
  id,
  tanks,
  value,
  onChange,
}: {
  id?: string;
  tanks: { id: string; fuelType: string }[];
  value: string;
  onChange: (value: string) => void;
}) {
  const label = useFuelLabel();
  return (
    <select
      id={id}
      className={SELECT_CLASS}
      value={value}
      onChange={(event) => onChange(event.target.value)}
    >
      <option value="">—</option>
      {tanks.map((tank, index) => (
        <option key={tank.id} value={tank.id}>
          {`Tank ${index + 1} (${label(tank.fuelType)})`}
        </option>
      ))}
    </select>
  );
}
