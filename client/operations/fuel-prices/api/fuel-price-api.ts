import '../../stations/api/station-api';

import { pathKey, procedureQuery } from '@/foundation/api/trpc';

export interface ActivePrice {
  fuelType: string;
  pricePerLiter: number;
  effectiveFrom: string;
}

export interface PricePeriod {
  id: string;
  fuelType: string;
  pricePerLiter: number;
  effectiveFrom: string;
  effectiveUntil: string | null;
}

declare module '@/foundation/api/procedure-map' {
  interface ProcedureMap {
    'fuelPrice.current': Query<{ stationId: string }, ActivePrice[]>;
    'fuelPrice.history': Query<
      { stationId: string; fuelType?: string; limit: number; offset: number },
      { items: PricePeriod[]; total: number }
    >;
    'fuelPrice.update': Mutation<
      { stationId: string; fuelType: string; pricePerLiter: number },
      unknown
    >;
  }
}

export const HISTORY_LIMIT = 30;

export const currentPricesQuery = (stationId: string) =>
  procedureQuery('fuelPrice.current', { stationId });

export const priceHistoryQuery = (stationId: string, fuelType: string | undefined) =>
  procedureQuery('fuelPrice.history', {
    stationId,
    ...(fuelType ? { fuelType } : {}),
    limit: HISTORY_LIMIT,
    offset: 0,
  });

export const stationChoicesQuery = () => procedureQuery('station.list', undefined);

export const fuelPricesKey = pathKey('fuelPrice');
