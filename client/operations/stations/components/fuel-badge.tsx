import { useTranslation } from 'react-i18next';

import { cn } from '@/foundation/lib/cn';

import { fuelBadgeClass, isKnownFuelType } from '../lib/fuel-types';

export function useFuelLabel() {
  const { t } = useTranslation('stations');
  return (code: string) => (isKnownFuelType(code) ? t(`fuelTypes.${code}`) : code);
}

export function FuelBadge({ fuelType, className }: { fuelType: string; className?: string }) {
  const label = useFuelLabel();
  return (
    <span
      className={cn(
        'inline-flex items-center rounded-md px-2 py-0.5 text-xs font-medium',
        fuelBadgeClass(fuelType),
        className,
      )}
    >
      {label(fuelType)}
    </span>
  );
}
