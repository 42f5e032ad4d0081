import { pathKey, procedureQuery } from '@/foundation/api/trpc';

import type { NewStation } from '../lib/station-form';

export interface StationListItem {
  id: string;
  name: string;
  location: string;
  phone?: string | null;
  isActive: boolean;
}

export interface Tank {
  id: string;
  fuelType: string;
  capacity: number;
  currentVolume: number;
}
export interface Nozzle {
  id: string;
  tankId: string;
  fuelType: string;
  currentIndex: number;
}
export interface Pump {
  id: string;
  label: string | null;
  nozzles: Nozzle[];
}
export interface CurrentPrice {
  id: string;
  fuelType: string;
  pricePerLiter: number;
}
export interface Station {
  id: string;
  name: string;
  location: string;
  phone: string | null;
  gpsCoordinates: string | null;
  isActive: boolean;
  assignedUserCount: number;
  supplierCount: number;
  currentPrices: CurrentPrice[];
  tanks: Tank[];
  pumps: Pump[];
}

declare module '@/foundation/api/procedure-map' {
  interface ProcedureMap {
    'station.list': Query<
      { limit?: number; offset?: number; search?: string } | undefined,
      { items: StationListItem[]; total: number }
    >;
    'station.getById': Query<{ id: string }, Station | null>;
    'station.create': Mutation<NewStation, Station>;
    'station.update': Mutation<
      {
        id: string;
        name: string;
        location: string;
        phone: string | null;
        gpsCoordinates: string | null;
      },
      unknown
    >;
    'station.deactivate': Mutation<{ id: string }, unknown>;
    'station.addTank': Mutation<{ stationId: string; fuelType: string; capacity: number }, unknown>;
    'station.updateTank': Mutation<{ id: string; fuelType: string; capacity: number }, unknown>;
    'station.deleteTank': Mutation<{ id: string }, unknown>;
    'station.addPump': Mutation<
      { stationId: string; label?: string; nozzles: { tankId: string }[] },
      unknown
    >;
    'station.updatePump': Mutation<{ id: string; label: string | null }, unknown>;
    'station.deletePump': Mutation<{ id: string }, unknown>;
    'station.addNozzle': Mutation<{ pumpId: string; tankId: string }, unknown>;
    'station.updateNozzle': Mutation<{ id: string; tankId: string }, unknown>;
    'station.deleteNozzle': Mutation<{ id: string }, unknown>;
  }
}

export const STATION_PAGE_SIZE = 50;

export const stationListQuery = (offset: number) =>
  procedureQuery('station.list', { limit: STATION_PAGE_SIZE, offset });

export const stationQuery = (id: string) => procedureQuery('station.getById', { id });

export const stationsKey = pathKey('station');
