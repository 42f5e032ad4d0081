import { Fuel, Pencil, Plus, Trash2 } from 'lucide-react';
import { type ReactNode, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';

import { DialogSection } from '@/foundation/components/dialog-section';
import { EnhancedDialog } from '@/foundation/components/enhanced-dialog';
import { FormField, TextField } from '@/foundation/components/form-field';
import { Button } from '@/foundation/components/ui/button';

import type { Nozzle, Pump, Station, Tank } from '../api/station-api';
import { parseGpsString } from '../lib/gps';
import { deleteRefusal, readCapacity } from '../lib/station-detail';
import { readWhole } from '../lib/station-form';
import { FuelBadge } from './fuel-badge';
import { FuelSelect, TankSelect } from './fuel-select';
import { GpsCoordinateInput } from './gps-coordinate-input';
import { useStationChange } from './use-station-change';

interface Shell {
  onClose: () => void;
}

function Actions({
  pending,
  disabled,
  label,
  pendingLabel,
  destructive,
  onClose,
}: {
  pending: boolean;
  disabled?: boolean;
  label: string;
  pendingLabel: string;
  destructive?: boolean;
  onClose: () => void;
}) {
  const { t } = useTranslation('common');
  return (
    <div className="mt-4 flex justify-end gap-2">
      <Button type="button" variant="outline" onClick={onClose} disabled={pending}>
        {t('actions.cancel')}
      </Button>
      <Button
        type="submit"
        variant={destructive ? 'destructive' : 'default'}
        disabled={pending || disabled}
      >
        {pending ? pendingLabel : label}
      </Button>
    </div>
  );
}

function FormDialog({
  title,
  icon,
  section,
  subtitle,
  destructive,
  onClose,
  onSubmit,
  children,
}: {
  title: string;
  icon: ReactNode;
  section?: string;
  subtitle?: string;
  destructive?: boolean;
  onClose: () => void;
  onSubmit: () => void;
  children: ReactNode;
}) {
  return (
    <EnhancedDialog
      open
      onOpenChange={(open) => !open && onClose()}
      icon={icon}
      title={title}
      variant={destructive ? 'destructive' : 'primary'}
      className="sm:max-w-lg"
    >
      <form
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          onSubmit();
        }}
      >
        {section ? (
          <DialogSection number={1} title={section} subtitle={subtitle}>
            {children}
          </DialogSection>
        ) : (
          children
        )}
      </form>
    </EnhancedDialog>
  );
}

export function EditStationDialog({ station, onClose }: Shell & { station: Station }) {
  const { t } = useTranslation(['stations', 'common']);
  const [name, setName] = useState(station.name);
  const [location, setLocation] = useState(station.location);
  const [phone, setPhone] = useState(station.phone ?? '');
  const [gps, setGps] = useState(station.gpsCoordinates ?? '');
  const [gpsError, setGpsError] = useState<string>();
  const change = useStationChange('station.update', t('detail.saved'), onClose);
  const submit = () => {
    const coordinates = gps.trim();
    if (coordinates && !parseGpsString(coordinates)) {
      setGpsError(t('gps.invalidRange'));
      return;
    }
    change.mutate({
      id: station.id,
      name: name.trim(),
      location: location.trim(),
      phone: phone.trim() || null,
      gpsCoordinates: coordinates || null,
    });
  };
  return (
    <FormDialog
      title={t('detail.editStation')}
      icon={<Pencil />}
      section={t('detail.stationDetails')}
      subtitle={t('detail.stationDetailsDesc')}
      onClose={onClose}
      onSubmit={submit}
    >
      <TextField
        id="edit-name"
        label={t('create.name')}
        placeholder="e.g. Main Street Station"
        value={name}
        onChange={(event) => setName(event.target.value)}
      />
      <TextField
        id="edit-location"
        label={t('create.location')}
        placeholder="e.g. 123 Main Street, Douala"
        value={location}
        onChange={(event) => setLocation(event.target.value)}
      />
      <TextField
        id="edit-phone"
        label={t('create.phone')}
        placeholder="e.g. +237 6XX XXX XXX"
        value={phone}
        onChange={(event) => setPhone(event.target.value)}
      />
      <GpsCoordinateInput
        value={gps}
        onChange={(value) => {
          setGps(value);
          setGpsError(undefined);
        }}
        error={gpsError}
      />
      <Actions
        pending={change.isPending}
        disabled={!name.trim() || !location.trim()}
        label={t('common:actions.saveChanges')}
        pendingLabel={t('common:actions.saving')}
        onClose={onClose}
      />
    </FormDialog>
  );
}

export function DeactivateDialog({ station, onClose }: Shell & { station: Station }) {
  const { t } = useTranslation('stations');
  const change = useStationChange('station.deactivate', t('detail.deactivated'), onClose);
  return (
    <FormDialog
      title={t('detail.deactivateTitle')}
      icon={<Trash2 />}
      destructive
      onClose={onClose}
      onSubmit={() => change.mutate({ id: station.id })}
    >
      <p className="text-sm">{t('detail.deactivateConfirm', { name: station.name })}</p>
      <Actions
        destructive
        pending={change.isPending}
        label={t('detail.confirmDeactivation')}
        pendingLabel={t('detail.deactivating')}
        onClose={onClose}
      />
    </FormDialog>
  );
}

export function StationPriceDialog({
  station,
  fuelType,
  onFuelTypeChange,
  onClose,
}: Shell & { station: Station; fuelType: string; onFuelTypeChange: (value: string) => void }) {
  const { t } = useTranslation(['stations', 'common']);
  const [price, setPrice] = useState('');
  const change = useStationChange('fuelPrice.update', t('fuelPrices.updated'), () => {
    setPrice('');
    onClose();
  });
  const submit = () => {
    const value = readWhole(price);
    if (value === null || value <= 0) {
      toast.error(t('fuelPrices.invalidPrice'));
      return;
    }
    change.mutate({ stationId: station.id, fuelType, pricePerLiter: value });
  };
  return (
    <FormDialog
      title={t('fuelPrices.dialogTitle')}
      icon={<Fuel />}
      section={t('fuelPrices.section')}
      subtitle={t('fuelPrices.sectionDesc')}
      onClose={onClose}
      onSubmit={submit}
    >
      <FormField id="price-fuel" label={t('create.fuelType')}>
        <FuelSelect id="price-fuel" value={fuelType} onChange={onFuelTypeChange} />
      </FormField>
      <TextField
        id="price-value"
        label={t('fuelPrices.pricePerLiter')}
        type="number"
        placeholder="650"
        value={price}
        onChange={(event) => setPrice(event.target.value)}
      />
      <Actions
        pending={change.isPending}
        label={t('common:actions.save')}
        pendingLabel={t('common:actions.saving')}
        onClose={onClose}
      />
    </FormDialog>
  );
}

function TankFields({
  fuelType,
  capacity,
  onFuelType,
  onCapacity,
}: {
  fuelType: string;
  capacity: string;
  onFuelType: (value: string) => void;
  onCapacity: (value: string) => void;
}) {
  const { t } = useTranslation('stations');
  return (
    <>
      <FormField id="tank-fuel" label={t('create.fuelType')}>
        <FuelSelect id="tank-fuel" value={fuelType} onChange={onFuelType} />
      </FormField>
      <TextField
        id="tank-capacity"
        label={t('edit.capacityLiters')}
        type="number"
        min={10000}
        max={100000}
        value={capacity}
        onChange={(event) => onCapacity(event.target.value)}
        hint={t('create.capacityHint')}
      />
    </>
  );
}

export function TankDialog({ station, tank, onClose }: Shell & { station: Station; tank?: Tank }) {
  const { t } = useTranslation(['stations', 'common']);
  const [fuelType, setFuelType] = useState(tank?.fuelType ?? 'essence');
  const [capacity, setCapacity] = useState(tank ? String(tank.capacity) : '');
  const add = useStationChange('station.addTank', t('edit.tankAdded'), onClose);
  const update = useStationChange('station.updateTank', t('edit.tankUpdated'), onClose);
  const submit = () => {
    const value = readCapacity(capacity);
    if (value === null) {
      toast.error(t('create.errors.capacityRange'));
      return;
    }
    if (tank) update.mutate({ id: tank.id, fuelType, capacity: value });
    else add.mutate({ stationId: station.id, fuelType, capacity: value });
  };
  return (
    <FormDialog
      title={tank ? t('edit.editTank') : t('edit.addTank')}
      icon={tank ? <Pencil /> : <Plus />}
      section={tank ? t('edit.tankConfiguration') : t('edit.newTank')}
      subtitle={tank ? t('edit.tankConfigurationDesc') : t('edit.newTankDesc')}
      onClose={onClose}
      onSubmit={submit}
    >
      <TankFields
        fuelType={fuelType}
        capacity={capacity}
        onFuelType={setFuelType}
        onCapacity={setCapacity}
      />
      <Actions
        pending={add.isPending || update.isPending}
        label={tank ? t('common:actions.save') : t('edit.addTank')}
        pendingLabel={tank ? t('common:actions.saving') : t('edit.adding')}
        onClose={onClose}
      />
    </FormDialog>
  );
}

export function AddPumpDialog({ station, onClose }: Shell & { station: Station }) {
  const { t } = useTranslation(['stations', 'common']);
  const first = station.tanks[0]?.id ?? '';
  const [label, setLabel] = useState('');
  const [rows, setRows] = useState<string[]>([first]);
  const add = useStationChange('station.addPump', t('edit.pumpAdded'), () => {
    setLabel('');
    setRows([first]);
    onClose();
  });
  const fuelOf = (tankId: string) => station.tanks.find((tank) => tank.id === tankId)?.fuelType;
  const submit = () => {
    const trimmed = label.trim();
    add.mutate({
      stationId: station.id,
      ...(trimmed ? { label: trimmed } : {}),
      nozzles: rows.map((tankId) => ({ tankId })),
    });
  };
  return (
    <FormDialog
      title={t('edit.addPump')}
      icon={<Plus />}
      section={t('edit.newPump')}
      subtitle={t('edit.newPumpDesc')}
      onClose={onClose}
      onSubmit={submit}
    >
      <TextField
        id="pump-label"
        label={t('edit.pumpLabel')}
        placeholder="Pump"
        value={label}
        onChange={(event) => setLabel(event.target.value)}
      />
      {rows.map((tankId, index) => {
        const fuel = fuelOf(tankId);
        return (
          <div key={index} className="flex items-center gap-2" data-testid="pump-nozzle-row">
            {fuel ? <FuelBadge fuelType={fuel} /> : <span className="text-xs">---</span>}
            <TankSelect
              tanks={station.tanks}
              value={tankId}
              onChange={(value) => setRows(rows.map((row, i) => (i === index ? value : row)))}
            />
            {rows.length > 1 && (
              <Button
                type="button"
                variant="ghost"
                size="icon"
                aria-label={t('create.removeNozzle')}
                onClick={() => setRows(rows.filter((_, i) => i !== index))}
              >
                <Trash2 aria-hidden="true" />
              </Button>
            )}
          </div>
        );
      })}
      {rows.length < 6 && (
        <Button type="button" variant="outline" size="sm" onClick={() => setRows([...rows, first])}>
          {t('edit.addNozzle')}
        </Button>
      )}
      <Actions
        pending={add.isPending}
        disabled={rows.some((row) => !row)}
        label={t('edit.addPump')}
        pendingLabel={t('edit.adding')}
        onClose={onClose}
      />
    </FormDialog>
  );
}

export function EditPumpDialog({ pump, onClose }: Shell & { pump: Pump }) {
  const { t } = useTranslation(['stations', 'common']);
  const [label, setLabel] = useState(pump.label ?? '');
  const change = useStationChange('station.updatePump', t('edit.pumpUpdated'), onClose);
  return (
    <FormDialog
      title={t('edit.editPump')}
      icon={<Pencil />}
      section={t('edit.pumpLabelSection')}
      subtitle={t('edit.pumpLabelDesc')}
      onClose={onClose}
      onSubmit={() => change.mutate({ id: pump.id, label: label.trim() || null })}
    >
      <TextField
        id="pump-label"
        label={t('edit.pumpLabel')}
        placeholder="Pump"
        value={label}
        onChange={(event) => setLabel(event.target.value)}
      />
      <Actions
        pending={change.isPending}
        label={t('common:actions.save')}
        pendingLabel={t('common:actions.saving')}
        onClose={onClose}
      />
    </FormDialog>
  );
}

export function NozzleDialog({
  station,
  pump,
  nozzle,
  onClose,
}: Shell & { station: Station; pump: Pump; nozzle?: Nozzle }) {
  const { t } = useTranslation(['stations', 'common']);
  const [tankId, setTankId] = useState(nozzle?.tankId ?? station.tanks[0]?.id ?? '');
  const add = useStationChange('station.addNozzle', t('edit.nozzleAdded'), onClose);
  const update = useStationChange('station.updateNozzle', t('edit.nozzleUpdated'), onClose);
  const submit = () => {
    if (!tankId) return;
    if (nozzle) update.mutate({ id: nozzle.id, tankId });
    else add.mutate({ pumpId: pump.id, tankId });
  };
  return (
    <FormDialog
      title={nozzle ? t('edit.editNozzle') : t('edit.addNozzle')}
      icon={nozzle ? <Pencil /> : <Plus />}
      section={nozzle ? t('edit.nozzleConfiguration') : t('edit.newNozzle')}
      subtitle={nozzle ? t('edit.nozzleConfigurationDesc') : t('edit.newNozzleDesc')}
      onClose={onClose}
      onSubmit={submit}
    >
      <FormField id="nozzle-tank" label={t('edit.tank')}>
        <TankSelect id="nozzle-tank" tanks={station.tanks} value={tankId} onChange={setTankId} />
      </FormField>
      <Actions
        pending={add.isPending || update.isPending}
        disabled={!tankId}
        label={nozzle ? t('common:actions.save') : t('edit.addNozzle')}
        pendingLabel={nozzle ? t('common:actions.saving') : t('edit.adding')}
        onClose={onClose}
      />
    </FormDialog>
  );
}

const DELETE = {
  tank: {
    path: 'station.deleteTank',
    title: 'edit.deleteTank',
    confirm: 'edit.deleteTankConfirm',
    done: 'edit.tankDeleted',
  },
  pump: {
    path: 'station.deletePump',
    title: 'edit.deletePump',
    confirm: 'edit.deletePumpConfirm',
    done: 'edit.pumpDeleted',
  },
  nozzle: {
    path: 'station.deleteNozzle',
    title: 'edit.deleteNozzle',
    confirm: 'edit.deleteNozzleConfirm',
    done: 'edit.nozzleDeleted',
  },
} as const;

/** Refused deletions close the dialog too; the toast says why. */
export function DeleteDialog({
  kind,
  id,
  onClose,
}: Shell & { kind: 'tank' | 'pump' | 'nozzle'; id: string }) {
  const { t } = useTranslation('stations');
  const texts = DELETE[kind];
  const change = useStationChange(texts.path, t(texts.done), onClose, (error) => {
    onClose();
    const blocked = deleteRefusal(kind, error.message);
    return blocked ? t(`edit.${blocked}`) : error.message;
  });
  return (
    <FormDialog
      title={t(texts.title)}
      icon={<Trash2 />}
      destructive
      onClose={onClose}
      onSubmit={() => change.mutate({ id })}
    >
      <p className="text-sm">{t(texts.confirm)}</p>
      <Actions
        destructive
        pending={change.isPending}
        label={t(texts.title)}
        pendingLabel={t('edit.deleting')}
        onClose={onClose}
      />
    </FormDialog>
  );
}
