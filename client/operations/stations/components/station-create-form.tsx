import { useMutation, useQueryClient } from '@tanstack/react-query';
import { ArrowLeft, Plus, Trash2 } from 'lucide-react';
import { type ReactNode, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';

import { procedureMutation } from '@/foundation/api/trpc';
import { DialogSection } from '@/foundation/components/dialog-section';
import { TextField } from '@/foundation/components/form-field';
import { Button } from '@/foundation/components/ui/button';
import { Input } from '@/foundation/components/ui/input';
import { cn } from '@/foundation/lib/cn';

import { FUEL_TYPES } from '../lib/fuel-types';
import {
  addTank,
  type FormPump,
  type FormTank,
  hasErrors,
  initialStationForm,
  MAX_CAPACITY,
  MAX_NOZZLES,
  MAX_PUMPS,
  MAX_TANKS,
  MIN_CAPACITY,
  priceFuelTypes,
  priceText,
  removeTank,
  type StationForm,
  type StationFormErrors,
  toCreateInput,
  validateStationForm,
} from '../lib/station-form';
import { FuelBadge, useFuelLabel } from './fuel-badge';
import { GpsCoordinateInput } from './gps-coordinate-input';

const SELECT_CLASS =
  'flex h-9 w-full rounded-md border border-input bg-transparent px-3 py-1 text-sm shadow-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring';

function FieldError({ children }: { children?: ReactNode }) {
  return children ? <p className="text-xs text-destructive">{children}</p> : null;
}

export function StationCreateForm({ onClose }: { onClose: () => void }) {
  const { t } = useTranslation(['stations', 'common']);
  const fuelLabel = useFuelLabel();
  const queryClient = useQueryClient();
  const [form, setForm] = useState<StationForm>(initialStationForm);
  const [errors, setErrors] = useState<StationFormErrors | null>(null);

  const create = useMutation(
    procedureMutation('station.create', {
      onSuccess: async () => {
        await queryClient.invalidateQueries();
        toast.success(t('create.created'));
        setForm(initialStationForm());
        setErrors(null);
        onClose();
      },
      onError: (error) => toast.error(error.message),
    }),
  );

  const clearError = (change: (current: StationFormErrors) => StationFormErrors) =>
    setErrors((current) => (current ? change(current) : current));

  const setField = (field: 'name' | 'location' | 'phone' | 'gpsCoordinates', value: string) => {
    setForm((current) => ({ ...current, [field]: value }));
    if (field !== 'phone') clearError((current) => ({ ...current, [field]: undefined }));
  };

  const setTank = (index: number, change: Partial<FormTank>) => {
    setForm((current) => ({
      ...current,
      tanks: current.tanks.map((tank, i) => (i === index ? { ...tank, ...change } : tank)),
    }));
    clearError((current) => ({
      ...current,
      tanks: Object.fromEntries(
        Object.entries(current.tanks).filter(([key]) => Number(key) !== index),
      ),
    }));
  };

  const setPumps = (change: (pumps: FormPump[]) => FormPump[]) =>
    setForm((current) => ({ ...current, pumps: change(current.pumps) }));

  const setPump = (index: number, change: (pump: FormPump) => FormPump) =>
    setPumps((pumps) => pumps.map((pump, i) => (i === index ? change(pump) : pump)));

  const submit = (event: React.FormEvent) => {
    event.preventDefault();
    const found = validateStationForm(form, t('gps.invalidRange'));
    setErrors(found);
    if (hasErrors(found)) {
      toast.error(t('create.errors.fixErrors'));
      return;
    }
    create.mutate(toCreateInput(form));
  };

  const prices = priceFuelTypes(form.tanks);

  return (
    <form onSubmit={submit} noValidate className="mx-auto max-w-3xl space-y-4">
      <div className="flex items-center gap-3">
        <Button
          type="button"
          variant="ghost"
          size="icon"
          onClick={onClose}
          aria-label={t('common:actions.back')}
        >
          <ArrowLeft aria-hidden="true" />
        </Button>
        <div>
          <h1 className="text-2xl font-semibold tracking-tight">{t('create.title')}</h1>
          <p className="text-sm text-muted-foreground">{t('create.description')}</p>
        </div>
      </div>

      <DialogSection
        number={1}
        title={t('create.stationInfo')}
        subtitle={t('create.stationInfoDesc')}
      >
        <div className="grid gap-3 md:grid-cols-2">
          <TextField
            id="station-name"
            label={t('create.name')}
            required
            error={errors?.name}
            placeholder="e.g. Station Centrale"
            value={form.name}
            aria-invalid={errors?.name !== undefined}
            onChange={(event) => setField('name', event.target.value)}
          />
          <TextField
            id="station-location"
            label={t('create.location')}
            required
            error={errors?.location}
            placeholder="e.g. Bamako, Hamdallaye ACI 2000"
            value={form.location}
            aria-invalid={errors?.location !== undefined}
            onChange={(event) => setField('location', event.target.value)}
          />
          <TextField
            id="station-phone"
            label={t('create.phone')}
            placeholder="e.g. +223 7X XX XX XX"
            value={form.phone}
            onChange={(event) => setField('phone', event.target.value)}
          />
        </div>
        <GpsCoordinateInput
          value={form.gpsCoordinates}
          onChange={(value) => setField('gpsCoordinates', value)}
          error={errors?.gpsCoordinates}
        />
      </DialogSection>

      <DialogSection number={2} title={t('create.tanks')} subtitle={t('create.tanksDesc')}>
        {form.tanks.map((tank, index) => (
          <div key={index} data-testid="form-tank" className="flex items-start gap-2">
            <span className="mt-2 w-6 text-sm font-medium text-muted-foreground">{index + 1}</span>
            <select
              aria-label={t('create.fuelType')}
              className={cn(SELECT_CLASS, 'w-36')}
              value={tank.fuelType}
              onChange={(event) => setTank(index, { fuelType: event.target.value })}
            >
              {FUEL_TYPES.map((type) => (
                <option key={type} value={type}>
                  {fuelLabel(type)}
                </option>
              ))}
            </select>
            <div className="flex-1 space-y-1">
              <Input
                type="number"
                aria-label={t('create.capacity')}
                min={MIN_CAPACITY}
                max={MAX_CAPACITY}
                step={1000}
                value={tank.capacity}
                aria-invalid={errors?.tanks[index] !== undefined}
                onChange={(event) => setTank(index, { capacity: event.target.value })}
              />
              {errors?.tanks[index] ? (
                <FieldError>{errors.tanks[index]}</FieldError>
              ) : (
                <p className="text-xs text-muted-foreground">{t('create.capacityHint')}</p>
              )}
            </div>
            {form.tanks.length > 1 && (
              <Button
                type="button"
                variant="ghost"
                size="icon"
                aria-label={t('create.removeTank')}
                onClick={() => {
                  setForm((current) => removeTank(current, index));
                  setErrors(null);
                }}
              >
                <Trash2 aria-hidden="true" />
              </Button>
            )}
          </div>
        ))}
        {form.tanks.length < MAX_TANKS && (
          <Button type="button" variant="outline" size="sm" onClick={() => setForm(addTank)}>
            <Plus aria-hidden="true" />
            {t('create.addTank')}
          </Button>
        )}
      </DialogSection>

      <DialogSection number={3} title={t('create.pumps')} subtitle={t('create.pumpsDesc')}>
        {form.pumps.map((pump, pumpIndex) => (
          <div key={pumpIndex} data-testid="form-pump" className="space-y-2 rounded-md border p-3">
            <div className="flex items-center gap-2">
              <span className="font-medium">{pump.label.trim() || `Pump ${pumpIndex + 1}`}</span>
              <span className="rounded-md bg-muted px-2 py-0.5 text-xs">
                {pump.nozzles.length}{' '}
                {pump.nozzles.length === 1 ? t('create.nozzleSingular') : t('create.nozzlePlural')}
              </span>
              <span className="flex-1" />
              {form.pumps.length > 1 && (
                <Button
                  type="button"
                  variant="ghost"
                  size="icon"
                  aria-label={t('create.removePump')}
                  onClick={() => setPumps((pumps) => pumps.filter((_, i) => i !== pumpIndex))}
                >
                  <Trash2 aria-hidden="true" />
                </Button>
              )}
            </div>
            <Input
              aria-label={t('create.pumpLabel')}
              placeholder={`Pump ${pumpIndex + 1}`}
              value={pump.label}
              onChange={(event) => setPump(pumpIndex, (p) => ({ ...p, label: event.target.value }))}
            />
            {pump.nozzles.map((nozzle, nozzleIndex) => {
              const tank = nozzle.tankIndex === null ? undefined : form.tanks[nozzle.tankIndex];
              return (
                <div
                  key={nozzleIndex}
                  data-testid="form-nozzle"
                  className="flex items-center gap-2"
                >
                  <span className="w-6 text-sm text-muted-foreground">#{nozzleIndex + 1}</span>
                  {tank ? (
                    <FuelBadge fuelType={tank.fuelType} />
                  ) : (
                    <span className="rounded-md bg-destructive/15 px-2 py-0.5 text-xs text-destructive">
                      —
                    </span>
                  )}
                  <select
                    aria-label={t('create.selectTank')}
                    className={SELECT_CLASS}
                    value={nozzle.tankIndex ?? ''}
                    onChange={(event) =>
                      setPump(pumpIndex, (p) => ({
                        ...p,
                        nozzles: p.nozzles.map((n, i) =>
                          i === nozzleIndex
                            ? {
                                tankIndex:
                                  event.target.value === '' ? null : Number(event.target.value),
                              }
                            : n,
                        ),
                      }))
                    }
                  >
                    <option value="">{t('create.selectTank')}</option>
                    {form.tanks.map((option, tankIndex) => (
                      <option key={tankIndex} value={tankIndex}>
                        {t('create.tankLabel', {
                          index: tankIndex + 1,
                          fuelType: fuelLabel(option.fuelType),
                        })}
                      </option>
                    ))}
                  </select>
                  {pump.nozzles.length > 1 && (
                    <Button
                      type="button"
                      variant="ghost"
                      size="icon"
                      aria-label={t('create.removeNozzle')}
                      onClick={() =>
                        setPump(pumpIndex, (p) => ({
                          ...p,
                          nozzles: p.nozzles.filter((_, i) => i !== nozzleIndex),
                        }))
                      }
                    >
                      <Trash2 aria-hidden="true" />
                    </Button>
                  )}
                </div>
              );
            })}
            <FieldError>{errors?.pumps[pumpIndex]}</FieldError>
            {pump.nozzles.length < MAX_NOZZLES && (
              <Button
                type="button"
                variant="ghost"
                size="sm"
                onClick={() =>
                  setPump(pumpIndex, (p) => ({
                    ...p,
                    nozzles: [...p.nozzles, { tankIndex: null }],
                  }))
                }
              >
                {t('create.addNozzle')}
              </Button>
            )}
          </div>
        ))}
        {form.pumps.length < MAX_PUMPS && (
          <Button
            type="button"
            variant="outline"
            size="sm"
            onClick={() =>
              setPumps((pumps) => [...pumps, { label: '', nozzles: [{ tankIndex: null }] }])
            }
          >
            <Plus aria-hidden="true" />
            {t('create.addPump')}
          </Button>
        )}
      </DialogSection>

      <DialogSection number={4} title={t('create.initialPrices')} subtitle={t('create.pricesDesc')}>
        {prices.length === 0 && (
          <p className="text-sm text-muted-foreground">{t('create.noPricesHint')}</p>
        )}
        {prices.map((fuelType) => (
          <div key={fuelType} className="space-y-1">
            <div className="flex items-center gap-2">
              <FuelBadge fuelType={fuelType} className="w-20 justify-center" />
              <Input
                type="number"
                min={1}
                className="w-40"
                aria-label={t('create.priceFor', { fuelType: fuelLabel(fuelType) })}
                value={priceText(form, fuelType)}
                onChange={(event) =>
                  setForm((current) => ({
                    ...current,
                    prices: { ...current.prices, [fuelType]: event.target.value },
                  }))
                }
              />
              <span className="text-sm text-muted-foreground">FCFA/L</span>
            </div>
            <FieldError>{errors?.prices[fuelType]}</FieldError>
          </div>
        ))}
      </DialogSection>

      <div className="flex justify-end gap-2">
        <Button type="button" variant="outline" onClick={onClose}>
          {t('common:actions.cancel')}
        </Button>
        <Button type="submit" disabled={create.isPending}>
          {create.isPending ? t('create.creating') : t('create.submit')}
        </Button>
      </div>
    </form>
  );
}
