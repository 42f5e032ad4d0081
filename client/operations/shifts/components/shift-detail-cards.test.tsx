import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import { beforeAll, describe, expect, it } from 'vitest';

import { setLanguage } from '@/foundation/i18n/i18n';

import type { NozzleReading, Shift } from '../api/shift-api';
import { fuelGroups, shiftTotals } from '../lib/shift-detail';
import { CorrectionDialog } from './correction-dialog';
import { ShiftDetailCash } from './shift-detail-cash';
import { VolumeCard } from './shift-detail-discrepancies';
import { ShiftDetailFuelMix } from './shift-detail-fuel-mix';
import { ShiftDetailFigures, ShiftDetailHeader } from './shift-detail-header';
import { ShiftDetailReadings } from './shift-detail-readings';

beforeAll(() => setLanguage('en'));

const squash = (text: string | null) => (text ?? '').replace(/[\s\u00a0\u202f]/g, '');

function shift(overrides: Partial<Shift> = {}): Shift {
  return {
    id: 'abcdef1234567890',
    status: 'closed',
    startedAt: '2026-03-01T06:00:00.000Z',
    endedAt: '2026-03-01T14:00:00.000Z',
    totalLitersSold: 0,
    totalRevenue: 0,
    isCorrected: false,
    stationId: 'station-123456',
    stationName: null,
    pumpId: 'pump-12345678',
    pumpLabel: null,
    employeeId: 'employee-1',
    employeeName: null,
    correctionNote: null,
    nozzleReadings: [],
    expectedCash: 10_000,
    countedCash: 10_000,
    cashVariance: 0,
    mobileMoneyAmount: null,
    cardAmount: null,
    otherPaymentAmount: null,
    cashReconciliationNotes: null,
    gapDiscrepancies: [],
    volumeDiscrepancies: [],
    ...overrides,
  };
}

const openReading: NozzleReading = {
  id: 'r1',
  nozzleId: 'n1',
  fuelType: 'diesel',
  startIndex: 1200.5,
  endIndex: null,
  litersSold: null,
  pricePerLiter: 650,
  revenue: null,
};

describe('cash reconciliation', () => {
  it.each([
    [0, '0FCFA', 'text-emerald-600'],
    [1500, '+1500FCFA', 'text-red-600'],
    [-225, '-225FCFA', 'text-red-600'],
  ])('a variance of %d reads %s in %s', (cashVariance, text, colour) => {
    render(<ShiftDetailCash shift={shift({ cashVariance })} />);
    const value = screen.getByText('Variance').nextElementSibling!;
    expect(squash(value.textContent)).toBe(text);
    expect(value).toHaveClass(colour);
  });

  it('shows absent amounts as 0 and the notes when present', () => {
    render(
      <ShiftDetailCash
        shift={shift({ countedCash: null, cashVariance: null, cashReconciliationNotes: 'Short' })}
      />,
    );
    expect(squash(screen.getByText('Cash counted').nextElementSibling!.textContent)).toBe('0FCFA');
    expect(squash(screen.getByText('Other').nextElementSibling!.textContent)).toBe('0FCFA');
    expect(screen.getByText('Short')).toBeInTheDocument();
  });

  it.each([
    ['an open shift', { status: 'open' }],
    ['a shift without expected cash', { expectedCash: null }],
  ])('is not shown for %s', (_, overrides) => {
    const { container } = render(<ShiftDetailCash shift={shift(overrides)} />);
    expect(container).toBeEmptyDOMElement();
  });
});

describe('a closed shift with no reading', () => {
  it('shows no revenue yet in the fuel mix and a dash as average price', () => {
    const data = shift();
    const totals = shiftTotals(data.nozzleReadings);
    render(
      <>
        <ShiftDetailFigures shift={data} totals={totals} />
        <ShiftDetailFuelMix groups={fuelGroups(data.nozzleReadings)} totalRevenue={0} />
      </>,
    );
    expect(screen.getByText('No revenue yet — shift may still be open')).toBeInTheDocument();
    expect(screen.getByText('Avg Price/L').parentElement!.nextElementSibling).toHaveTextContent(
      '—',
    );
    expect(screen.getByText('8h 0m')).toBeInTheDocument();
  });
});

describe('an open shift', () => {
  it('offers no correction, reads as live and falls back to short identifiers', () => {
    render(
      <MemoryRouter>
        <ShiftDetailHeader shift={shift({ status: 'open', endedAt: null })} onCorrect={() => {}} />
      </MemoryRouter>,
    );
    expect(screen.queryByRole('button', { name: 'Correct' })).toBeNull();
    expect(screen.getByText('Live')).toBeInTheDocument();
    expect(screen.getByText('Station #statio')).toBeInTheDocument();
    expect(screen.getByText('#employ')).toBeInTheDocument();
    expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('Shift #abcdef12');
  });

  it('shows dashes for the end index, litres and revenue of its readings', () => {
    const readings = [openReading];
    render(<ShiftDetailReadings readings={readings} gaps={[]} totals={shiftTotals(readings)} />);
    const cells = within(screen.getAllByTestId('reading-row')[0]!).getAllByRole('cell');
    expect(cells.map((cell) => squash(cell.textContent))).toEqual([
      '1',
      'DIESEL',
      '1200,5',
      '—',
      '—',
      '650FCFA',
      '—',
    ]);
    expect(screen.getByText('1 reading · index measurements')).toBeInTheDocument();
  });
});

describe('a corrected shift', () => {
  it('shows the Corrected chip and no Correct button', () => {
    render(
      <MemoryRouter>
        <ShiftDetailHeader shift={shift({ isCorrected: true })} onCorrect={() => {}} />
      </MemoryRouter>,
    );
    expect(screen.getByText('Corrected')).toBeInTheDocument();
    expect(screen.getByText('Closed')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Correct' })).toBeNull();
  });
});

describe('volume discrepancies', () => {
  it('sums −80 L and +30 L to 50 liters difference, with signed differences per item', () => {
    render(
      <MemoryRouter>
        <VolumeCard
          items={[
            {
              id: 'v1',
              status: 'pending',
              expectedVolume: 500,
              actualVolume: 420,
              difference: -80,
            },
            {
              id: 'v2',
              status: 'accepted',
              expectedVolume: 300,
              actualVolume: 330,
              difference: 30,
            },
          ]}
        />
      </MemoryRouter>,
    );
    expect(screen.getByText('50 liters difference')).toBeInTheDocument();
    const blocks = screen.getAllByTestId('discrepancy-block');
    expect(squash(blocks[0]!.textContent)).toContain('-80L');
    expect(squash(blocks[1]!.textContent)).toContain('+30L');
    expect(within(blocks[0]!).getByText('Under Investigation')).toBeInTheDocument();
    expect(within(blocks[1]!).getByRole('link', { name: 'View' })).toHaveAttribute(
      'href',
      '/dashboard/discrepancies/v2',
    );
  });
});

describe('correction dialog', () => {
  it('opens on the recorded indices and lets a reason of blanks through', async () => {
    const readings: NozzleReading[] = [
      { ...openReading, endIndex: 1300.25, litersSold: 99.75, revenue: 64_838 },
      { ...openReading, id: 'r2', nozzleId: 'n2', fuelType: null, endIndex: null },
    ];
    render(
      <QueryClientProvider client={new QueryClient()}>
        <CorrectionDialog shift={shift({ nozzleReadings: readings })} onClose={() => {}} />
      </QueryClientProvider>,
    );
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByLabelText('Corrected End Index for #1 (DIESEL)')).toHaveValue(
      1300.25,
    );
    expect(within(dialog).getByLabelText('Corrected End Index for #2')).toHaveValue(1200.5);
    const submit = within(dialog).getByRole('button', { name: 'Submit Correction' });
    expect(submit).toBeDisabled();
    await userEvent.type(within(dialog).getByLabelText('Reason'), '  ');
    expect(submit).toBeEnabled();
  });
});
