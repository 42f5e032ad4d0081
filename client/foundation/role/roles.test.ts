// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { initials, PERMISSION_FLAGS, permissionFlags, primaryRoleOf, roleLabel } from './roles';

// Which flags each role holds, written out per role.
const granted: Record<string, string[]> = {
  pompist: [],
  cashier: [],
  platform_admin: [],
  shift_supervisor: ['canViewShifts', 'canViewStock'],
  inventory_manager: ['canViewStations', 'canViewStock', 'canViewSuppliers', 'canManageSuppliers'],
  accountant: [
    'canViewStations',
    'canViewCreditData',
    'canViewReports',
    'canViewExpenses',
    'canManageBudgets',
    'canManageExpenseCategories',
  ],
  station_manager: [
    'canViewStations',
    'canViewShifts',
    'canViewStock',
    'canViewSuppliers',
    'canManageSuppliers',
    'canRecordVerification',
    'canViewDiscrepancies',
    'canManageCredit',
    'canViewCreditData',
    'canViewReports',
    'canViewExpenses',
    'canCreateExpenses',
  ],
  regional_manager: PERMISSION_FLAGS.filter(
    (flag) => flag !== 'canManageUsers' && flag !== 'canManageSettings',
  ),
  proprietor: [...PERMISSION_FLAGS],
  unknown_role: [],
};

const entry = (role: string, stationId: string | null = null) => ({ role, stationId });

describe('permission flags', () => {
  it('has the seventeen flags', () => {
    expect(PERMISSION_FLAGS).toHaveLength(17);
  });

  it.each(Object.entries(granted))('%s holds exactly its flags', (role, flags) => {
    const state = permissionFlags(role);
    const held = PERMISSION_FLAGS.filter((flag) => state[flag]);
    expect(held.sort()).toEqual([...flags].sort());
  });

  it('gives nothing without a primary role', () => {
    expect(Object.values(permissionFlags(null)).some(Boolean)).toBe(false);
  });
});

describe('primary role', () => {
  it.each([
    ['no roles', [], null],
    [
      'same rank: the first wins',
      [entry('station_manager', 'A'), entry('accountant')],
      'station_manager',
    ],
    ['same rank, other order', [entry('accountant'), entry('station_manager', 'A')], 'accountant'],
    ['a higher rank later wins', [entry('cashier'), entry('proprietor')], 'proprietor'],
    ['unknown codes rank below every role', [entry('janitor'), entry('pompist')], 'pompist'],
    ['only unknown codes', [entry('janitor')], 'janitor'],
    [
      'platform admin outranks proprietor',
      [entry('proprietor'), entry('platform_admin')],
      'platform_admin',
    ],
  ])('%s', (_case, roles, expected) => {
    expect(primaryRoleOf(roles)).toBe(expected);
  });

  it('station manager first and accountant second has no budget right', () => {
    const flags = permissionFlags(
      primaryRoleOf([entry('station_manager', 'A'), entry('accountant')]),
    );
    expect(flags.canManageBudgets).toBe(false);
    expect(flags.canViewShifts).toBe(true);
  });

  it('a role named like an object property has rank 0', () => {
    expect(primaryRoleOf([entry('toString'), entry('pompist')])).toBe('pompist');
  });
});

describe('labels', () => {
  it.each([
    ['station_manager', 'Station Manager'],
    ['proprietor', 'Proprietor'],
    ['shift_supervisor', 'Shift Supervisor'],
    [null, ''],
  ])('role %s reads %j', (role, label) => {
    expect(roleLabel(role)).toBe(label);
  });

  it.each([
    ['Awa Diop', 'AD'],
    ['awa marie diop', 'AM'],
    ['Moussa', 'M'],
    ['', 'U'],
    [' ', 'U'],
    ['Jean  Paul', 'JP'],
  ])('initials of %j are %j', (name, expected) => {
    expect(initials(name)).toBe(expected);
  });
});
