import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Clock, Loader2, Minus, Pencil, TrendingDown, TrendingUp } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';

import { procedureMutation } from '@/foundation/api/trpc';
import { EnhancedDialog } from '@/foundation/components/enhanced-dialog';
import { FormField } from '@/foundation/components/form-field';
import { PageHeader } from '@/foundation/components/page-header';
import { Button } from '@/foundation/components/ui/button';
import { Card } from '@/foundation/components/ui/card';
import { Input } from '@/foundation/components/ui/input';
import { Skeleton } from '@/foundation/components/ui/skeleton';
import { formatFCFA } from '@/foundation/i18n/format-fcfa';
import { cn } from '@/foundation/lib/cn';
import { useUserRole } from '@/foundation/role/use-user-role';

import {
  type ActivePrice,
  currentPricesQuery,
  fuelPricesKey,
  priceHistoryQuery,
  stationChoicesQuery,
} from './api/fuel-price-api';
import { formatPriceDate, priceChanges, readNewPrice } from './lib/price-history';

const FUELS = ['essence', 'diesel', 'super'] as const;
const FUEL_KEY: Record<string, string> = {
  essence: 'fuelPrices.fuelEssence',
  diesel: 'fuelPrices.fuelDiesel',
  super: 'fuelPrices.fuelSuper',
};
const SELECT_CLASS =
  'h-9 rounded-md border border-input bg-transparent px-3 text-sm shadow-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring';

function useFuelName() {
  const { t } = useTranslation('dashboard');
  return (code: string) => (FUEL_KEY[code] ? t(FUEL_KEY[code]) : code);
}

function Difference({ amount }: { amount: number }) {
  const { t } = useTranslation('dashboard');
  if (amount === 0)
    return (
      <span className="inline-flex items-center gap-1 text-muted-foreground">
        <Minus className="size-3.5" aria-hidden="true" />
        {t('fuelPrices.noChange')}
      </span>
    );
  const rising = amount > 0;
  return (
    <span
      className={cn(
        'inline-flex items-center gap-1 font-medium',
        rising ? 'text-emerald-600 dark:text-emerald-400' : 'text-red-600 dark:text-red-400',
      )}
    >
      {rising ? (
        <TrendingUp className="size-3.5" aria-hidden="true" />
      ) : (
        <TrendingDown className="size-3.5" aria-hidden="true" />
      )}
      {rising ? '+' : ''}
      {formatFCFA(amount)}
    </span>
  );
}

interface UpdateDialogProps {
  stationId: string;
  fuelType: string;
  current?: ActivePrice;
  onClose: () => void;
}

function UpdatePriceDialog({ stationId, fuelType, current, onClose }: UpdateDialogProps) {
  const { t } = useTranslation('dashboard');
  const fuelName = useFuelName();
  const queryClient = useQueryClient();
  const [text, setText] = useState('');
  const [notes, setNotes] = useState('');
  const price = readNewPrice(text);
  const update = useMutation(
    procedureMutation('fuelPrice.update', {
      onSuccess: async () => {
        toast.success(t('fuelPrices.priceUpdatedSuccess', { fuel: fuelName(fuelType) }));
        await queryClient.invalidateQueries({ queryKey: fuelPricesKey });
        onClose();
      },
      onError: (error) => toast.error(error.message),
    }),
  );
  const close = (open: boolean) => {
    if (!open && !update.isPending) onClose();
  };
  return (
    <EnhancedDialog
      open
      onOpenChange={close}
      icon={<Pencil />}
      title={`${fuelName(fuelType)} · ${t('fuelPrices.updatePrice')}`}
      className="sm:max-w-md"
    >
      <form
        noValidate
        className="space-y-4"
        onSubmit={(event) => {
          event.preventDefault();
          if (price !== null) update.mutate({ stationId, fuelType, pricePerLiter: price });
        }}
      >
        {current && (
          <div className="flex items-center justify-between rounded-md bg-muted p-3 text-sm">
            <span>
              {t('fuelPrices.currentPrice')}:{' '}
              <strong>{formatFCFA(current.pricePerLiter)} / L</strong>
            </span>
            {price !== null && price !== current.pricePerLiter && (
              <Difference amount={price - current.pricePerLiter} />
            )}
          </div>
        )}
        <FormField id="new-price" label={t('fuelPrices.newPriceLabel')}>
          <div className="flex items-center gap-2">
            <Input
              id="new-price"
              type="number"
              min={1}
              placeholder="e.g. 750"
              value={text}
              onChange={(event) => setText(event.target.value)}
            />
            <span className="text-sm text-muted-foreground">FCFA/L</span>
          </div>
        </FormField>
        <FormField id="price-notes" label={t('fuelPrices.notesLabel')}>
          <textarea
            id="price-notes"
            rows={2}
            placeholder="Reason for price change..."
            className="w-full rounded-md border border-input bg-transparent px-3 py-2 text-sm"
            value={notes}
            onChange={(event) => setNotes(event.target.value)}
          />
        </FormField>
        <div className="flex justify-end gap-2">
          <Button type="button" variant="outline" disabled={update.isPending} onClick={onClose}>
            {t('fuelPrices.cancel')}
          </Button>
          <Button type="submit" disabled={price === null || update.isPending}>
            {update.isPending && <Loader2 className="animate-spin" aria-hidden="true" />}
            {t('fuelPrices.updatePrice')}
          </Button>
        </div>
      </form>
    </EnhancedDialog>
  );
}

export default function FuelPricesPage() {
  const { t, i18n } = useTranslation('dashboard');
  const fuelName = useFuelName();
  const role = useUserRole();
  const [picked, setPicked] = useState<string | null>(null);
  const [filter, setFilter] = useState('');
  const [editing, setEditing] = useState<string | null>(null);
  const stations = useQuery(stationChoicesQuery());
  const items = stations.data?.items ?? [];
  const stationId = picked ?? items[0]?.id ?? null;
  const prices = useQuery({ ...currentPricesQuery(stationId ?? ''), enabled: stationId !== null });
  const history = useQuery({
    ...priceHistoryQuery(stationId ?? '', filter || undefined),
    enabled: stationId !== null,
  });
  const canEdit = role.canManageSettings;

  if (stations.isLoading) {
    return (
      <div className="grid gap-4 md:grid-cols-3">
        {FUELS.map((fuel) => (
          <Skeleton key={fuel} className="h-32" />
        ))}
      </div>
    );
  }
  if (items.length === 0 || stationId === null) {
    return <p className="py-12 text-center text-muted-foreground">{t('fuelPrices.noStations')}</p>;
  }

  const rows = history.data?.items ?? [];
  const changes = priceChanges(rows);
  const activeOf = (fuel: string) => prices.data?.find((price) => price.fuelType === fuel);
  const stationChoice =
    items.length > 1 ? (
      <select
        aria-label={t('fuelPrices.selectStation')}
        className={SELECT_CLASS}
        value={stationId}
        onChange={(event) => setPicked(event.target.value)}
      >
        {items.map((station) => (
          <option key={station.id} value={station.id}>
            {station.name}
          </option>
        ))}
      </select>
    ) : (
      <span className="rounded-md bg-muted px-3 py-1 text-sm font-medium">{items[0]?.name}</span>
    );

  return (
    <div className="space-y-6">
      <PageHeader
        title={t('fuelPrices.title')}
        description={t('fuelPrices.subtitle')}
        action={stationChoice}
      />
      <div className="grid gap-4 md:grid-cols-3">
        {FUELS.map((fuel) =>
          prices.isLoading ? (
            <Skeleton key={fuel} className="h-32" />
          ) : (
            <Card key={fuel} className="space-y-2 p-5" data-testid={`price-card-${fuel}`}>
              <div className="flex items-start justify-between">
                <div>
                  <h3 className="font-semibold">{fuelName(fuel)}</h3>
                  <p className="text-xs text-muted-foreground">{t('fuelPrices.perLiter')}</p>
                </div>
                {canEdit && (
                  <Button
                    variant="ghost"
                    size="icon"
                    aria-label={`${t('fuelPrices.updatePrice')} ${fuelName(fuel)}`}
                    onClick={() => setEditing(fuel)}
                  >
                    <Pencil aria-hidden="true" />
                  </Button>
                )}
              </div>
              {activeOf(fuel) ? (
                <>
                  <p className="text-2xl font-bold tabular-nums">
                    {formatFCFA(activeOf(fuel)?.pricePerLiter ?? 0)}
                  </p>
                  <p className="flex items-center gap-1 text-xs text-muted-foreground">
                    <Clock className="size-3.5" aria-hidden="true" />
                    {t('fuelPrices.updated', {
                      date: formatPriceDate(activeOf(fuel)?.effectiveFrom, i18n.language),
                    })}
                  </p>
                </>
              ) : (
                <>
                  <p className="text-lg text-muted-foreground">{t('fuelPrices.notSet')}</p>
                  {canEdit && (
                    <Button size="sm" variant="outline" onClick={() => setEditing(fuel)}>
                      {t('fuelPrices.setPrice')}
                    </Button>
                  )}
                </>
              )}
            </Card>
          ),
        )}
      </div>
      <Card className="p-5">
        <div className="mb-4 flex items-center justify-between gap-2">
          <h2 className="text-lg font-semibold">{t('fuelPrices.priceHistory')}</h2>
          <select
            aria-label={t('fuelPrices.allFuelTypes')}
            className={SELECT_CLASS}
            value={filter}
            onChange={(event) => setFilter(event.target.value)}
          >
            <option value="">{t('fuelPrices.allFuelTypes')}</option>
            {FUELS.map((fuel) => (
              <option key={fuel} value={fuel}>
                {fuelName(fuel)}
              </option>
            ))}
          </select>
        </div>
        {history.isLoading ? (
          <div className="space-y-2">
            {Array.from({ length: 4 }, (_, index) => (
              <Skeleton key={index} className="h-8" />
            ))}
          </div>
        ) : rows.length === 0 ? (
          <div className="py-8 text-center text-sm text-muted-foreground">
            <p>{t('fuelPrices.noHistoryYet')}</p>
            {canEdit && <p>{t('fuelPrices.noHistoryHint')}</p>}
          </div>
        ) : (
          <table className="w-full text-sm" data-testid="price-history">
            <thead className="text-left text-muted-foreground">
              <tr>
                <th className="py-2">{t('fuelPrices.date')}</th>
                <th>{t('fuelPrices.fuelType')}</th>
                <th>{t('fuelPrices.price')}</th>
                <th>{t('fuelPrices.change')}</th>
                <th>{t('fuelPrices.status')}</th>
              </tr>
            </thead>
            <tbody>
              {rows.map((row, index) => {
                const change = changes[index];
                return (
                  <tr key={row.id} className="border-t">
                    <td className="py-2">{formatPriceDate(row.effectiveFrom, i18n.language)}</td>
                    <td>{fuelName(row.fuelType)}</td>
                    <td className="tabular-nums">{formatFCFA(row.pricePerLiter)}</td>
                    <td>
                      {change === null || change === undefined ? (
                        '—'
                      ) : (
                        <Difference amount={change} />
                      )}
                    </td>
                    <td>
                      {row.effectiveUntil === null ? (
                        <span className="rounded-full bg-emerald-500/15 px-2 py-0.5 text-xs text-emerald-700 dark:text-emerald-300">
                          {t('fuelPrices.current')}
                        </span>
                      ) : (
                        <span className="text-xs text-muted-foreground">
                          {t('fuelPrices.until', {
                            date: formatPriceDate(row.effectiveUntil, i18n.language),
                          })}
                        </span>
                      )}
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        )}
      </Card>
      {editing && (
        <UpdatePriceDialog
          stationId={stationId}
          fuelType={editing}
          current={activeOf(editing)}
          onClose={() => setEditing(null)}
        />
      )}
    </div>
  );
}
