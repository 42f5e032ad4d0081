import { Fuel } from 'lucide-react';

import { cn } from '@/foundation/lib/cn';

/** The Tankora mark: a pump in a rounded badge. */
export function ProductMark({ className }: { className?: string }) {
  return (
    <span
      aria-hidden="true"
      className={cn(
        'flex size-8 shrink-0 items-center justify-center rounded-lg bg-primary text-primary-foreground',
        className,
      )}
    >
      <Fuel className="size-4" />
    </span>
  );
}
