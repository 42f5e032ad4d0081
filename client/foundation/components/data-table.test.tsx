import { act, render, renderHook, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, describe, expect, it, vi } from 'vitest';

import { setLanguage } from '@/foundation/i18n/i18n';

import { DataTable, type DataTableColumn } from './data-table';
import { StatCard } from './stat-card';
import { usePagination } from './use-pagination';

interface Station {
  id: string;
  name: string;
}

const columns: DataTableColumn<Station>[] = [
  { key: 'name', header: 'Name', cell: (row) => row.name },
  { key: 'id', header: 'Id', cell: (row) => row.id },
];

const rows = (count: number): Station[] =>
  Array.from({ length: count }, (_, n) => ({ id: `s${n}`, name: `Station ${n}` }));

beforeAll(() => setLanguage('en'));

describe('DataTable paging', () => {
  it('shows 101–120 of 120 on the last page, with Next disabled', async () => {
    const onPageChange = vi.fn();
    render(
      <DataTable
        columns={columns}
        data={rows(20)}
        isLoading={false}
        total={120}
        page={100}
        pageSize={50}
        onPageChange={onPageChange}
      />,
    );
    expect(screen.getByText('Showing 101–120 of 120')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Next' })).toBeDisabled();
    const previous = screen.getByRole('button', { name: 'Previous' });
    expect(previous).toBeEnabled();
    await userEvent.click(previous);
    expect(onPageChange).toHaveBeenCalledWith(50);
  });

  it('asks for the next offset from the first page and disables Previous', async () => {
    const onPageChange = vi.fn();
    render(
      <DataTable
        columns={columns}
        data={rows(50)}
        isLoading={false}
        total={51}
        onPageChange={onPageChange}
      />,
    );
    expect(screen.getByText('Showing 1–50 of 51')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Previous' })).toBeDisabled();
    await userEvent.click(screen.getByRole('button', { name: 'Next' }));
    expect(onPageChange).toHaveBeenCalledWith(50);
  });

  it.each([
    ['total equal to the page size', { total: 50, onPageChange: vi.fn() }],
    ['no page handler', { total: 500 }],
    ['unknown total', { onPageChange: vi.fn() }],
  ])('shows no paging bar with %s', (_case, props) => {
    render(<DataTable columns={columns} data={rows(3)} isLoading={false} {...props} />);
    expect(screen.queryByRole('button', { name: 'Next' })).toBeNull();
    expect(screen.queryByText(/^Showing/)).toBeNull();
  });

  it('reads the paging line in French', () => {
    setLanguage('fr');
    render(
      <DataTable
        columns={columns}
        data={rows(2)}
        isLoading={false}
        total={60}
        page={50}
        pageSize={50}
        onPageChange={vi.fn()}
      />,
    );
    expect(screen.getByText('Affichage 51–60 sur 60')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Suivant' })).toBeDisabled();
    setLanguage('en');
  });
});

describe('DataTable states', () => {
  it('shows the empty block, never an empty table', () => {
    render(
      <DataTable columns={columns} data={[]} isLoading={false} emptyTitle="No stations yet" />,
    );
    expect(screen.getByText('No stations yet')).toBeInTheDocument();
    expect(screen.queryByRole('table')).toBeNull();
  });

  it('shows five placeholder rows with one cell per column while loading', () => {
    render(<DataTable columns={columns} data={rows(3)} isLoading />);
    expect(screen.queryByRole('table')).toBeNull();
    const placeholderRows = screen.getAllByTestId('skeleton-row');
    expect(placeholderRows).toHaveLength(5);
    expect(within(placeholderRows[0]!).getAllByTestId('skeleton-cell')).toHaveLength(2);
  });

  it('renders rows in order, passes clicks, and sends every search change', async () => {
    const onRowClick = vi.fn();
    const onSearch = vi.fn();
    render(
      <DataTable
        columns={columns}
        data={rows(3)}
        isLoading={false}
        onRowClick={onRowClick}
        onSearch={onSearch}
      />,
    );
    const bodyRows = screen.getAllByRole('row').slice(1);
    expect(bodyRows.map((row) => row.textContent)).toEqual([
      'Station 0s0',
      'Station 1s1',
      'Station 2s2',
    ]);
    await userEvent.click(bodyRows[1]!);
    expect(onRowClick).toHaveBeenCalledWith({ id: 's1', name: 'Station 1' });
    await userEvent.type(screen.getByPlaceholderText('Search...'), 'ab');
    expect(onSearch.mock.calls).toEqual([['a'], ['ab']]);
  });
});

describe('usePagination', () => {
  it('starts at 0, moves by the given offset, resets, and keeps its size', () => {
    const { result, rerender } = renderHook(({ size }) => usePagination(size), {
      initialProps: { size: 20 },
    });
    expect(result.current).toMatchObject({ offset: 0, limit: 20, page: 0, pageSize: 20 });
    act(() => result.current.onPageChange(40));
    expect(result.current).toMatchObject({ offset: 40, page: 40 });
    rerender({ size: 99 });
    expect(result.current.limit).toBe(20);
    act(() => result.current.reset());
    expect(result.current.offset).toBe(0);
  });

  it('defaults to pages of 50', () => {
    const { result } = renderHook(() => usePagination());
    expect(result.current.pageSize).toBe(50);
  });
});

describe('StatCard trend', () => {
  it.each([
    [0, '+0%', 'text-emerald-600'],
    [12.5, '+12.5%', 'text-emerald-600'],
    [-3, '-3%', 'text-red-600'],
  ])('a trend of %s reads %s', (value, text, colour) => {
    render(<StatCard title="Revenue" value="1" trend={{ value, label: 'vs last week' }} />);
    const trend = screen.getByTestId('stat-trend');
    expect(trend).toHaveTextContent(`${text}vs last week`);
    expect(trend.className).toContain(colour);
  });
});
