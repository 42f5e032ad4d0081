import { useQuery } from '@tanstack/react-query';

import { meQuery, type RoleEntry } from './me-api';
import { type PermissionFlags, permissionFlags, primaryRoleOf } from './roles';

export type UserRoleState = PermissionFlags & {
  isLoading: boolean;
  roles: RoleEntry[];
  primaryRole: string | null;
  isPlatformAdmin: boolean;
};

export function roleState(
  me: { roles?: RoleEntry[]; isPlatformAdmin?: boolean } | undefined,
  isLoading: boolean,
): UserRoleState {
  const roles = Array.isArray(me?.roles) ? me.roles : [];
  const primaryRole = primaryRoleOf(roles);
  return {
    isLoading,
    roles,
    primaryRole,
    isPlatformAdmin: me?.isPlatformAdmin === true,
    ...permissionFlags(primaryRole),
  };
}

/** Every view shares the one cached `me.get`. */
export function useUserRole(): UserRoleState {
  const me = useQuery(meQuery());
  return roleState(me.isError ? undefined : me.data, me.isPending && !me.isError);
}
