import { procedureQuery } from '@/foundation/api/trpc';

export interface RoleEntry {
  role: string;
  stationId: string | null;
}

export interface MeResult {
  roles: RoleEntry[];
  isPlatformAdmin: boolean;
}

// Query and Mutation below are the augmented module's own types.
declare module '@/foundation/api/procedure-map' {
  interface ProcedureMap {
    'me.get': Query<void, MeResult>;
  }
}

export const meQuery = () => procedureQuery('me.get', undefined);
