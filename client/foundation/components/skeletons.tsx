import { Skeleton } from './ui/skeleton';

export function DetailSkeleton() {
  return (
    <div className="space-y-6" aria-busy="true">
      <Skeleton className="h-9 w-64" />
      <div className="grid gap-4 md:grid-cols-2">
        <Skeleton className="h-32" />
        <Skeleton className="h-32" />
      </div>
      <Skeleton className="h-72" />
    </div>
  );
}

export function TableSkeleton({ rows = 5, cols = 4 }: { rows?: number; cols?: number }) {
  return (
    <div className="space-y-3 p-3" aria-busy="true" data-testid="table-skeleton">
      {Array.from({ length: rows }, (_, row) => (
        <div key={row} className="flex gap-4" data-testid="skeleton-row">
          {Array.from({ length: cols }, (_, col) => (
            <Skeleton key={col} className="h-6 flex-1" data-testid="skeleton-cell" />
          ))}
        </div>
      ))}
    </div>
  );
}
