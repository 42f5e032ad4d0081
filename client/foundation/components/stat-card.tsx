import { cva, type VariantProps } from 'class-variance-authority';
import { TrendingDown, TrendingUp } from 'lucide-react';
import type { ReactNode } from 'react';

import { cn } from '@/foundation/lib/cn';

import { Card } from './ui/card';
import { Skeleton } from './ui/skeleton';

const cardVariants = cva('p-5', {
  variants: {
    variant: {
      default: '',
      green: 'border-emerald-500/30 bg-emerald-500/5',
      purple: 'border-violet-500/30 bg-violet-500/5',
      orange: 'border-orange-500/30 bg-orange-500/5',
    },
  },
  defaultVariants: { variant: 'default' },
});

export interface StatCardProps extends VariantProps<typeof cardVariants> {
  title: string;
  value: ReactNode;
  icon?: ReactNode;
  description?: string;
  trend?: { value: number; label: string };
  className?: string;
}

export function StatCard({
  title,
  value,
  icon,
  description,
  trend,
  variant,
  className,
}: StatCardProps) {
  const rising = trend !== undefined && trend.value >= 0;
  return (
    <Card className={cn(cardVariants({ variant }), className)}>
      <div className="flex items-start justify-between gap-3">
        <p className="text-sm font-medium text-muted-foreground">{title}</p>
        {icon && <div className="text-muted-foreground [&_svg]:size-5">{icon}</div>}
      </div>
      <div className="mt-2 text-2xl font-bold tabular-nums">{value}</div>
      {description && <p className="mt-1 truncate text-xs text-muted-foreground">{description}</p>}
      {trend && (
        <p
          data-testid="stat-trend"
          className={cn(
            'mt-2 flex items-center gap-1 text-xs font-medium',
            rising ? 'text-emerald-600 dark:text-emerald-400' : 'text-red-600 dark:text-red-400',
          )}
        >
          {rising ? (
            <TrendingUp className="size-3.5" aria-hidden="true" />
          ) : (
            <TrendingDown className="size-3.5" aria-hidden="true" />
          )}
          <span>
            {rising ? '+' : ''}
            {trend.value}%
          </span>
          <span className="text-muted-foreground">{trend.label}</span>
        </p>
      )}
    </Card>
  );
}

export function StatCardSkeleton() {
  return (
    <Card className="space-y-3 p-5">
      <Skeleton className="h-4 w-24" />
      <Skeleton className="h-8 w-32" />
      <Skeleton className="h-3 w-40" />
    </Card>
  );
}
