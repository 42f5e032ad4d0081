export const ROLE_RANKS: Readonly<Record<string, number>> = {
  pompist: 1,
  cashier: 1,
  shift_supervisor: 2,
  station_manager: 3,
  inventory_manager: 3,
  accountant: 3,
  regional_manager: 4,
  proprietor: 5,
  platform_admin: 6,
};

export function roleRank(role: string): number {
  return Object.hasOwn(ROLE_RANKS, role) ? (ROLE_RANKS[role] ?? 0) : 0;
}

const FLAG_ROLES = {
  canViewStations: [
    'station_manager',
    'inventory_manager',
    'accountant',
    'regional_manager',
    'proprietor',
  ],
  canViewShifts: ['shift_supervisor', 'station_manager', 'regional_manager', 'proprietor'],
  canViewStock: [
    'shift_supervisor',
    'inventory_manager',
    'station_manager',
    'regional_manager',
    'proprietor',
  ],
  canViewSuppliers: ['inventory_manager', 'station_manager', 'regional_manager', 'proprietor'],
  canManageSuppliers: ['inventory_manager', 'station_manager', 'regional_manager', 'proprietor'],
  canRecordVerification: ['station_manager', 'regional_manager', 'proprietor'],
  canViewDiscrepancies: ['station_manager', 'regional_manager', 'proprietor'],
  canManageCredit: ['station_manager', 'regional_manager', 'proprietor'],
  canViewCreditData: ['accountant', 'station_manager', 'regional_manager', 'proprietor'],
  canViewReports: ['accountant', 'station_manager', 'regional_manager', 'proprietor'],
  canViewExpenses: ['accountant', 'station_manager', 'regional_manager', 'proprietor'],
  canCreateExpenses: ['station_manager', 'regional_manager', 'proprietor'],
  canApproveExpenses: ['regional_manager', 'proprietor'],
  canManageBudgets: ['accountant', 'regional_manager', 'proprietor'],
  canManageExpenseCategories: ['accountant', 'regional_manager', 'proprietor'],
  canManageUsers: ['proprietor'],
  canManageSettings: ['proprietor'],
} as const satisfies Record<string, readonly string[]>;

export type PermissionFlag = keyof typeof FLAG_ROLES;
export type PermissionFlags = Record<PermissionFlag, boolean>;

export const PERMISSION_FLAGS = Object.keys(FLAG_ROLES) as PermissionFlag[];

/** The highest-ranked entry; on a tie the earlier entry stays. */
export function primaryRoleOf(roles: readonly { role: string }[]): string | null {
  let primary: { role: string } | undefined;
  for (const entry of roles) {
    if (!primary || roleRank(entry.role) > roleRank(primary.role)) primary = entry;
  }
  return primary?.role ?? null;
}

/** Flags follow the primary role alone; other entries add nothing. */
export function permissionFlags(primaryRole: string | null): PermissionFlags {
  const flags = {} as PermissionFlags;
  for (const flag of PERMISSION_FLAGS) {
    flags[flag] =
      primaryRole !== null && (FLAG_ROLES[flag] as readonly string[]).includes(primaryRole);
  }
  return flags;
}

/** "station_manager" reads "Station Manager". */
export function roleLabel(role: string | null): string {
  if (!role) return '';
  return role
    .split('_')
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(' ');
}

/** First letters of the name's words, in capitals, at most two; "U" for none. */
export function initials(name: string): string {
  const letters = name
    .split(' ')
    .map((piece) => piece.charAt(0))
    .join('')
    .toUpperCase()
    .slice(0, 2);
  return letters || 'U';
}
