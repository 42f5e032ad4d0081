// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { permissionFlags } from '@/foundation/role/roles';

import { isItemActive, NAV_GROUPS, titleKey, visibleGroups } from './navigation';

const labels = (role: string | null) =>
  visibleGroups(permissionFlags(role)).map((group) => [
    group.headingKey ?? '',
    group.items.map((item) => item.labelKey.replace('sidebar.', '')),
  ]);

describe('sidebar by role', () => {
  it.each(['pompist', 'cashier', 'platform_admin', null])(
    '%s sees the Overview item alone',
    (role) => {
      expect(labels(role)).toEqual([['', ['overview']]]);
    },
  );

  it('a proprietor sees every item in order', () => {
    expect(labels('proprietor')).toEqual([
      ['', ['overview', 'analytics', 'multiStation']],
      [
        'sidebar.operations',
        ['stations', 'employees', 'shifts', 'fuelPrices', 'stock', 'suppliers', 'verifications'],
      ],
      ['sidebar.finance', ['expenses', 'discrepancies', 'credit', 'reports']],
      ['sidebar.admin', ['users', 'settings']],
    ]);
  });

  it('a shift supervisor sees shifts and stock, and no finance or admin group', () => {
    expect(labels('shift_supervisor')).toEqual([
      ['', ['overview']],
      ['sidebar.operations', ['shifts', 'stock']],
    ]);
  });

  it('an accountant sees the finance views it may use', () => {
    expect(labels('accountant')).toEqual([
      ['', ['overview', 'analytics', 'multiStation']],
      ['sidebar.operations', ['stations']],
      ['sidebar.finance', ['expenses', 'credit', 'reports']],
    ]);
  });
});

describe('active item and title', () => {
  const all = visibleGroups(permissionFlags('proprietor'));
  const items = NAV_GROUPS.flatMap((group) => group.items);
  const active = (path: string) =>
    items.filter((item) => isItemActive(item, path)).map((item) => item.labelKey);

  it.each([
    ['/dashboard', 'sidebar.overview', ['sidebar.overview']],
    ['/dashboard/stations/abc123', 'sidebar.stations', ['sidebar.stations']],
    ['/dashboard/shifts', 'sidebar.shifts', ['sidebar.shifts']],
    ['/dashboard/expenses/categories', 'sidebar.expenses', ['sidebar.expenses']],
    ['/dashboard/notifications', 'sidebar.overview', []],
    ['/dashboard/docs', 'sidebar.overview', []],
  ])('on %s the title is %s', (path, title, activeItems) => {
    expect(titleKey(path, all)).toBe(title);
    expect(active(path)).toEqual(activeItems);
  });

  it('takes the title only from shown items', () => {
    const pompist = visibleGroups(permissionFlags('pompist'));
    expect(titleKey('/dashboard/shifts', pompist)).toBe('sidebar.overview');
  });
});
