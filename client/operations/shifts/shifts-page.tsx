import { useQuery } from '@tanstack/react-query';
import { ChevronRight } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';

import { DataTable, type DataTableColumn } from '@/foundation/components/data-table';
import { PageHeader } from '@/foundation/components/page-header';
import { usePagination } from '@/foundation/components/use-pagination';
import { routes } from '@/foundation/config/routes';

import {
  SHIFT_PAGE_SIZE,
  shiftListQuery,
  type ShiftStatus,
  type ShiftSummary,
} from './api/shift-api';
import { ShiftListBadge } from './components/shift-list-badge';
import { ShiftLitersCell, ShiftRevenueCell, ShiftWhenCell } from './components/shift-list-cells';
import { ShiftListExport } from './components/shift-list-export';
import { ShiftListFigures } from './components/shift-list-figures';
import { pageTotals } from './lib/shift-list';

const STATUSES: ShiftStatus[] = ['open', 'closed', 'closed_zero_sales'];

function isShiftStatus(value: string): value is ShiftStatus {
  return (STATUSES as string[]).includes(value);
}

export default function ShiftsPage() {
  const { t } = useTranslation(['shifts', 'common']);
  const navigate = useNavigate();
  const [status, setStatus] = useState<ShiftStatus | undefined>(undefined);
  const paging = usePagination(SHIFT_PAGE_SIZE);
  const list = useQuery(shiftListQuery(status, paging.offset));

  const items = list.data?.items ?? [];
  const total = list.data?.total ?? 0;
  const totals = pageTotals(items);
  const now = new Date();

  const columns: DataTableColumn<ShiftSummary>[] = [
    {
      key: 'when',
      header: t('title'),
      cell: (shift) => <ShiftWhenCell shift={shift} now={now} />,
    },
    {
      key: 'status',
      header: t('columns.status'),
      cell: (shift) => <ShiftListBadge status={shift.status} isCorrected={shift.isCorrected} />,
    },
    {
      key: 'liters',
      header: t('columns.litersSold'),
      cell: (shift) => <ShiftLitersCell liters={shift.totalLitersSold} max={totals.maxLiters} />,
    },
    {
      key: 'revenue',
      header: t('columns.revenue'),
      cell: (shift) => <ShiftRevenueCell revenue={shift.totalRevenue} max={totals.maxRevenue} />,
    },
    {
      key: 'open',
      header: '',
      className: 'w-8',
      cell: () => <ChevronRight className="size-4 text-muted-foreground" aria-hidden="true" />,
    },
  ];

  return (
    <div>
      <PageHeader title={t('title')} description={t('description')} />
      <div className="mb-6 flex flex-col gap-3 sm:flex-row sm:items-center sm:justify-between">
        <ShiftListExport />
        <label className="flex items-center gap-2 text-sm">
          <span className="text-muted-foreground">{t('filterLabel')}</span>
          <select
            className="h-9 rounded-md border border-input bg-background px-3 text-sm shadow-xs"
            value={status ?? 'all'}
            onChange={(event) => {
              const value = event.target.value;
              setStatus(isShiftStatus(value) ? value : undefined);
              paging.reset();
            }}
          >
            <option value="all">{t('allShifts')}</option>
            <option value="open">{t('common:status.open')}</option>
            <option value="closed">{t('common:status.closed')}</option>
            <option value="closed_zero_sales">{t('status.zeroSales')}</option>
          </select>
        </label>
      </div>
      {!list.isLoading && items.length > 0 && <ShiftListFigures total={total} totals={totals} />}
      <DataTable
        columns={columns}
        data={items}
        isLoading={list.isLoading}
        total={total}
        page={paging.page}
        pageSize={paging.pageSize}
        onPageChange={paging.onPageChange}
        onRowClick={(shift) => navigate(routes.dashboard.shift(shift.id))}
        rowTestId="shift-row"
        emptyTitle={t('empty.title')}
        emptyDescription={t('empty.description')}
      />
    </div>
  );
}
