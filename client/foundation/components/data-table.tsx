import { Search } from 'lucide-react';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import { cn } from '@/foundation/lib/cn';

import { EmptyState } from './empty-state';
import { TableSkeleton } from './skeletons';
import { Button } from './ui/button';
import { Input } from './ui/input';
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from './ui/table';

export interface DataTableColumn<Row> {
  key: string;
  header: string;
  cell: (row: Row) => ReactNode;
  className?: string;
}

export interface DataTableProps<Row> {
  columns: DataTableColumn<Row>[];
  data: Row[];
  isLoading: boolean;
  total?: number;
  /** The current offset. */
  page?: number;
  pageSize?: number;
  onPageChange?: (offset: number) => void;
  onRowClick?: (row: Row) => void;
  /** Tags every data row, so tests and tools can find the rows of one list. */
  rowTestId?: string;
  searchPlaceholder?: string;
  onSearch?: (text: string) => void;
  emptyTitle?: string;
  emptyDescription?: string;
  emptyAction?: ReactNode;
  headerAction?: ReactNode;
}

export interface PageWindow {
  from: number;
  to: number;
  hasPrevious: boolean;
  hasNext: boolean;
  previousOffset: number;
  nextOffset: number;
}

export function pageWindow(offset: number, pageSize: number, total: number): PageWindow {
  const pageCount = Math.ceil(total / pageSize);
  const current = Math.floor(offset / pageSize);
  return {
    from: offset + 1,
    to: Math.min(offset + pageSize, total),
    hasPrevious: current > 0,
    hasNext: current < pageCount - 1,
    previousOffset: Math.max(0, offset - pageSize),
    nextOffset: offset + pageSize,
  };
}

export function DataTable<Row>({
  columns,
  data,
  isLoading,
  total,
  page = 0,
  pageSize = 50,
  onPageChange,
  onRowClick,
  rowTestId,
  searchPlaceholder,
  onSearch,
  emptyTitle,
  emptyDescription,
  emptyAction,
  headerAction,
}: DataTableProps<Row>) {
  const { t } = useTranslation();
  const showPaging = onPageChange !== undefined && total !== undefined && total > pageSize;
  const window = showPaging ? pageWindow(page, pageSize, total) : undefined;

  return (
    <div className="space-y-4">
      {(onSearch || headerAction) && (
        <div className="flex flex-col gap-3 sm:flex-row sm:items-center sm:justify-between">
          {onSearch ? (
            <div className="relative w-full sm:max-w-xs">
              <Search
                className="absolute left-2.5 top-2.5 size-4 text-muted-foreground"
                aria-hidden="true"
              />
              <Input
                type="search"
                className="pl-8"
                placeholder={searchPlaceholder ?? t('actions.search')}
                aria-label={searchPlaceholder ?? t('actions.search')}
                onChange={(event) => onSearch(event.target.value)}
              />
            </div>
          ) : (
            <span />
          )}
          {headerAction}
        </div>
      )}

      <div className="rounded-xl border bg-card">
        {isLoading ? (
          <TableSkeleton rows={5} cols={columns.length} />
        ) : data.length === 0 ? (
          <EmptyState
            title={emptyTitle ?? t('actions.noData')}
            description={emptyDescription}
            action={emptyAction}
          />
        ) : (
          <Table>
            <TableHeader>
              <TableRow>
                {columns.map((column) => (
                  <TableHead key={column.key} className={column.className}>
                    {column.header}
                  </TableHead>
                ))}
              </TableRow>
            </TableHeader>
            <TableBody>
              {data.map((row, index) => (
                <TableRow
                  key={index}
                  data-testid={rowTestId}
                  className={cn(onRowClick && 'cursor-pointer')}
                  onClick={onRowClick ? () => onRowClick(row) : undefined}
                  onKeyDown={
                    onRowClick
                      ? (event) => {
                          if (event.key === 'Enter') onRowClick(row);
                        }
                      : undefined
                  }
                  tabIndex={onRowClick ? 0 : undefined}
                >
                  {columns.map((column) => (
                    <TableCell key={column.key} className={column.className}>
                      {column.cell(row)}
                    </TableCell>
                  ))}
                </TableRow>
              ))}
            </TableBody>
          </Table>
        )}
      </div>

      {window && onPageChange && (
        <nav className="flex items-center justify-between gap-3" aria-label="Pagination">
          <p className="text-sm text-muted-foreground">
            {t('pagination.showing', { from: window.from, to: window.to, total })}
          </p>
          <div className="flex gap-2">
            <Button
              variant="outline"
              size="sm"
              disabled={!window.hasPrevious}
              onClick={() => onPageChange(window.previousOffset)}
            >
              {t('actions.previous')}
            </Button>
            <Button
              variant="outline"
              size="sm"
              disabled={!window.hasNext}
              onClick={() => onPageChange(window.nextOffset)}
            >
              {t('actions.next')}
            </Button>
          </div>
        </nav>
      )}
    </div>
  );
}
