import type { ReactNode } from 'react';

import type { PermissionFlag } from '@/foundation/role/roles';
import { useUserRole } from '@/foundation/role/use-user-role';

import { PermissionRefusal } from './permission-refusal';
import { DetailSkeleton } from './skeletons';

export interface PageGuardProps {
  flag: PermissionFlag;
  children: ReactNode;
  /** Shown instead of the standard refusal block, where a page names its own. */
  refusal?: ReactNode;
}

/** Shows the page only to roles holding its flag. */
export function PageGuard({ flag, children, refusal }: PageGuardProps) {
  const role = useUserRole();
  if (role.isLoading) return <DetailSkeleton />;
  if (!role[flag]) return <>{refusal ?? <PermissionRefusal />}</>;
  return <>{children}</>;
}
