import { useQuery } from '@tanstack/react-query';
import {
  ExternalLink,
  Fuel,
  MapPin,
  Pencil,
  Phone,
  Plus,
  Trash2,
  Truck,
  Users,
} from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useParams } from 'react-router';

import { DetailSkeleton } from '@/foundation/components/skeletons';
import { StatCard } from '@/foundation/components/stat-card';
import { Button } from '@/foundation/components/ui/button';
import { Card } from '@/foundation/components/ui/card';
import { routes } from '@/foundation/config/routes';
import { formatFCFA } from '@/foundation/i18n/format-fcfa';
import { cn } from '@/foundation/lib/cn';

import { type Nozzle, type Pump, type Station, stationQuery, type Tank } from './api/station-api';
import { FuelBadge } from './components/fuel-badge';
import {
  AddPumpDialog,
  DeactivateDialog,
  DeleteDialog,
  EditPumpDialog,
  EditStationDialog,
  NozzleDialog,
  StationPriceDialog,
  TankDialog,
} from './components/station-dialogs';
import { StatusBadge } from './components/status-badge';
import { fuelDotClass } from './lib/fuel-types';
import { formatGpsDisplay, getGoogleMapsUrl, parseGpsString } from './lib/gps';
import {
  capacityInThousands,
  fillBand,
  fillPercent,
  pumpName,
  totalFillPercent,
} from './lib/station-detail';

type Open =
  | { kind: 'edit' }
  | { kind: 'deactivate' }
  | { kind: 'price' }
  | { kind: 'tank'; tank?: Tank }
  | { kind: 'addPump' }
  | { kind: 'editPump'; pump: Pump }
  | { kind: 'nozzle'; pump: Pump; nozzle?: Nozzle }
  | { kind: 'delete'; what: 'tank' | 'pump' | 'nozzle'; id: string };

const litres = (value: number) => `${value.toLocaleString('fr-FR')} L`;

function TankCard({
  tank,
  number,
  onEdit,
  onDelete,
}: {
  tank: Tank;
  number: number;
  onEdit: () => void;
  onDelete: () => void;
}) {
  const { t } = useTranslation('stations');
  const percent = fillPercent(tank);
  const band = fillBand(percent);
  const bar =
    band === 'critical'
      ? 'bg-red-500'
      : band === 'low'
        ? 'bg-amber-500'
        : fuelDotClass(tank.fuelType);
  return (
    <Card className="space-y-3 p-4" data-testid="tank-card">
      <div className="flex items-center justify-between gap-2">
        <div>
          <h4 className="font-semibold">{t('tanks.tankNumber', { number })}</h4>
          <FuelBadge fuelType={tank.fuelType} />
        </div>
        <div className="flex">
          <Button variant="ghost" size="icon" aria-label={t('edit.editTank')} onClick={onEdit}>
            <Pencil aria-hidden="true" />
          </Button>
          <Button variant="ghost" size="icon" aria-label={t('edit.deleteTank')} onClick={onDelete}>
            <Trash2 aria-hidden="true" />
          </Button>
        </div>
      </div>
      <div className="flex items-center gap-3">
        <div
          className="relative size-14 shrink-0 rounded-full"
          style={{
            background: `conic-gradient(currentColor ${percent * 3.6}deg, var(--color-muted, #e5e7eb) 0deg)`,
          }}
          aria-hidden="true"
        >
          <div className="absolute inset-1.5 rounded-full bg-card" />
        </div>
        <div className="flex-1 space-y-1">
          <p className="text-lg font-bold tabular-nums" data-band={band}>
            {percent}%
          </p>
          <div className="h-2 overflow-hidden rounded-full bg-muted">
            <div className={cn('h-full', bar)} style={{ width: `${Math.min(percent, 100)}%` }} />
          </div>
        </div>
      </div>
      <dl className="grid grid-cols-3 gap-2 text-xs">
        <div>
          <dt className="text-muted-foreground">{t('tanks.current')}</dt>
          <dd className="font-medium tabular-nums">{litres(tank.currentVolume)}</dd>
        </div>
        <div>
          <dt className="text-muted-foreground">{t('tanks.capacity')}</dt>
          <dd className="font-medium tabular-nums">{litres(tank.capacity)}</dd>
        </div>
        <div>
          <dt className="text-muted-foreground">{t('tanks.available')}</dt>
          <dd className="font-medium tabular-nums">{litres(tank.capacity - tank.currentVolume)}</dd>
        </div>
      </dl>
    </Card>
  );
}

function Section({
  title,
  action,
  children,
}: {
  title: string;
  action?: React.ReactNode;
  children: React.ReactNode;
}) {
  return (
    <section className="space-y-3">
      <div className="flex items-center justify-between gap-2">
        <h2 className="text-lg font-semibold">{title}</h2>
        {action}
      </div>
      {children}
    </section>
  );
}

function Dialogs({
  station,
  open,
  priceFuel,
  setPriceFuel,
  close,
}: {
  station: Station;
  open: Open | null;
  priceFuel: string;
  setPriceFuel: (value: string) => void;
  close: () => void;
}) {
  if (!open) return null;
  switch (open.kind) {
    case 'edit':
      return <EditStationDialog station={station} onClose={close} />;
    case 'deactivate':
      return <DeactivateDialog station={station} onClose={close} />;
    case 'price':
      return (
        <StationPriceDialog
          station={station}
          fuelType={priceFuel}
          onFuelTypeChange={setPriceFuel}
          onClose={close}
        />
      );
    case 'tank':
      return <TankDialog station={station} tank={open.tank} onClose={close} />;
    case 'addPump':
      return <AddPumpDialog station={station} onClose={close} />;
    case 'editPump':
      return <EditPumpDialog pump={open.pump} onClose={close} />;
    case 'nozzle':
      return (
        <NozzleDialog station={station} pump={open.pump} nozzle={open.nozzle} onClose={close} />
      );
    case 'delete':
      return <DeleteDialog kind={open.what} id={open.id} onClose={close} />;
  }
}

export default function StationDetailPage() {
  const { t } = useTranslation(['stations', 'common']);
  const { stationId = '' } = useParams();
  const station = useQuery(stationQuery(stationId));
  const [open, setOpen] = useState<Open | null>(null);
  const [priceFuel, setPriceFuel] = useState('essence');
  const close = () => setOpen(null);

  if (station.isLoading) return <DetailSkeleton />;
  const data = station.data;
  if (!data) {
    return (
      <div className="py-16 text-center">
        <h1 className="text-lg font-semibold">{t('detail.notFound')}</h1>
        <Link to={routes.dashboard.stations} className="text-primary hover:underline">
          {t('detail.backToList')}
        </Link>
      </div>
    );
  }
  const point = parseGpsString(data.gpsCoordinates);
  const nozzleCount = data.pumps.reduce((sum, pump) => sum + pump.nozzles.length, 0);
  const totalCapacity = data.tanks.reduce((sum, tank) => sum + tank.capacity, 0);

  return (
    <div className="space-y-6">
      <header className="space-y-2">
        <nav className="text-sm text-muted-foreground">
          <Link to={routes.dashboard.stations} className="hover:underline">
            {t('detail.backToStations')}
          </Link>
          {' / '}
          <span>{data.name}</span>
        </nav>
        <div className="flex flex-wrap items-start justify-between gap-3">
          <div className="space-y-1">
            <div className="flex items-center gap-2">
              <h1 className="text-2xl font-semibold tracking-tight">{data.name}</h1>
              <StatusBadge
                active={data.isActive}
                label={data.isActive ? t('detail.statusActive') : t('detail.statusInactive')}
              />
            </div>
            <p className="flex items-center gap-2 text-sm text-muted-foreground">
              <MapPin className="size-4" aria-hidden="true" />
              {data.location}
            </p>
            {data.phone && (
              <p className="flex items-center gap-2 text-sm text-muted-foreground">
                <Phone className="size-4" aria-hidden="true" />
                {data.phone}
              </p>
            )}
            {point && data.gpsCoordinates && (
              <p className="flex items-center gap-2 text-sm text-muted-foreground">
                {formatGpsDisplay(point)}
                <a
                  href={getGoogleMapsUrl(data.gpsCoordinates.trim())}
                  target="_blank"
                  rel="noopener noreferrer"
                  className="inline-flex items-center gap-1 text-primary hover:underline"
                >
                  {t('gps.viewOnMap')}
                  <ExternalLink className="size-3" aria-hidden="true" />
                </a>
              </p>
            )}
          </div>
          <div className="flex gap-2">
            <Button variant="outline" onClick={() => setOpen({ kind: 'edit' })}>
              <Pencil aria-hidden="true" />
              {t('detail.edit')}
            </Button>
            {data.isActive && (
              <Button variant="destructive" onClick={() => setOpen({ kind: 'deactivate' })}>
                {t('detail.deactivate')}
              </Button>
            )}
          </div>
        </div>
      </header>

      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        <StatCard title={t('detail.tanks')} value={data.tanks.length} />
        <StatCard title={t('detail.pumps')} value={data.pumps.length} />
        <StatCard title={t('detail.nozzles')} value={nozzleCount} />
        <StatCard title={t('detail.totalCapacity')} value={capacityInThousands(data.tanks)} />
      </div>

      {(data.assignedUserCount === 0 || data.supplierCount === 0) && (
        <div className="grid gap-3 md:grid-cols-2">
          {data.assignedUserCount === 0 && (
            <Link
              to={`/dashboard/users/new?stationId=${encodeURIComponent(data.id)}`}
              className="flex items-center gap-3 rounded-lg border border-dashed p-4 hover:bg-accent/40"
            >
              <Users className="size-5 text-primary" aria-hidden="true" />
              <span>
                <span className="block font-medium">{t('detail.addTeam')}</span>
                <span className="text-sm text-muted-foreground">{t('detail.addTeamDesc')}</span>
              </span>
            </Link>
          )}
          {data.supplierCount === 0 && (
            <Link
              to={routes.dashboard.suppliers}
              className="flex items-center gap-3 rounded-lg border border-dashed p-4 hover:bg-accent/40"
            >
              <Truck className="size-5 text-primary" aria-hidden="true" />
              <span>
                <span className="block font-medium">{t('detail.addSupplier')}</span>
                <span className="text-sm text-muted-foreground">{t('detail.addSupplierDesc')}</span>
              </span>
            </Link>
          )}
        </div>
      )}

      <Section
        title={t('fuelPrices.title')}
        action={
          <Button size="sm" variant="outline" onClick={() => setOpen({ kind: 'price' })}>
            <Fuel aria-hidden="true" />
            {t('fuelPrices.updatePrice')}
          </Button>
        }
      >
        {data.currentPrices.length === 0 ? (
          <p className="text-sm text-muted-foreground">{t('fuelPrices.none')}</p>
        ) : (
          <div className="grid gap-3 sm:grid-cols-3">
            {data.currentPrices.map((price) => (
              <Card
                key={price.id}
                className="flex items-center justify-between p-4"
                data-testid="station-price"
              >
                <FuelBadge fuelType={price.fuelType} />
                <span className="font-semibold tabular-nums">
                  {formatFCFA(price.pricePerLiter)}/L
                </span>
              </Card>
            ))}
          </div>
        )}
      </Section>

      <Section
        title={t('tanks.title')}
        action={
          <div className="flex items-center gap-2">
            {totalCapacity > 0 && (
              <span className="rounded-full bg-muted px-2 py-0.5 text-xs">
                {t('tanks.totalFill', { percent: totalFillPercent(data.tanks) })}
              </span>
            )}
            <Button size="sm" variant="outline" onClick={() => setOpen({ kind: 'tank' })}>
              <Plus aria-hidden="true" />
              {t('edit.addTank')}
            </Button>
          </div>
        }
      >
        <div className="grid gap-4 md:grid-cols-2 lg:grid-cols-3">
          {data.tanks.map((tank, index) => (
            <TankCard
              key={tank.id}
              tank={tank}
              number={index + 1}
              onEdit={() => setOpen({ kind: 'tank', tank })}
              onDelete={() => setOpen({ kind: 'delete', what: 'tank', id: tank.id })}
            />
          ))}
        </div>
      </Section>

      <Section
        title={t('pumps.title')}
        action={
          <Button size="sm" variant="outline" onClick={() => setOpen({ kind: 'addPump' })}>
            <Plus aria-hidden="true" />
            {t('edit.addPump')}
          </Button>
        }
      >
        <div className="grid gap-4 md:grid-cols-2">
          {data.pumps.map((pump) => (
            <Card key={pump.id} className="space-y-2 p-4" data-testid="pump-card">
              <div className="flex items-center justify-between gap-2">
                <div>
                  <h4 className="font-semibold">{pumpName(pump)}</h4>
                  <p className="text-xs text-muted-foreground">
                    {t('pumps.nozzleCount', { count: pump.nozzles.length })}
                  </p>
                </div>
                <div className="flex">
                  <Button
                    variant="ghost"
                    size="icon"
                    aria-label={t('edit.editPump')}
                    onClick={() => setOpen({ kind: 'editPump', pump })}
                  >
                    <Pencil aria-hidden="true" />
                  </Button>
                  <Button
                    variant="ghost"
                    size="icon"
                    aria-label={t('edit.deletePump')}
                    onClick={() => setOpen({ kind: 'delete', what: 'pump', id: pump.id })}
                  >
                    <Trash2 aria-hidden="true" />
                  </Button>
                </div>
              </div>
              {pump.nozzles.map((nozzle) => (
                <div
                  key={nozzle.id}
                  className="flex items-center gap-2 text-sm"
                  data-testid="nozzle-row"
                >
                  <span className={cn('size-2 rounded-full', fuelDotClass(nozzle.fuelType))} />
                  <FuelBadge fuelType={nozzle.fuelType} />
                  <span className="flex-1 tabular-nums">
                    {t('pumps.index')}: {nozzle.currentIndex.toLocaleString('fr-FR')}
                  </span>
                  <Button
                    variant="ghost"
                    size="icon"
                    className="size-7"
                    aria-label={t('edit.editNozzle')}
                    onClick={() => setOpen({ kind: 'nozzle', pump, nozzle })}
                  >
                    <Pencil aria-hidden="true" />
                  </Button>
                  <Button
                    variant="ghost"
                    size="icon"
                    className="size-7"
                    aria-label={t('edit.deleteNozzle')}
                    onClick={() => setOpen({ kind: 'delete', what: 'nozzle', id: nozzle.id })}
                  >
                    <Trash2 aria-hidden="true" />
                  </Button>
                </div>
              ))}
              <Button size="sm" variant="ghost" onClick={() => setOpen({ kind: 'nozzle', pump })}>
                <Plus aria-hidden="true" />
                {t('edit.addNozzle')}
              </Button>
            </Card>
          ))}
        </div>
      </Section>

      <Dialogs
        station={data}
        open={open}
        priceFuel={priceFuel}
        setPriceFuel={setPriceFuel}
        close={close}
      />
    </div>
  );
}
