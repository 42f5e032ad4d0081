import {
  BarChart3,
  Building2,
  ClipboardCheck,
  Clock,
  CreditCard,
  FileText,
  Fuel,
  LayoutDashboard,
  type LucideIcon,
  Package,
  Receipt,
  Settings,
  Tag,
  TriangleAlert,
  Truck,
  UserCog,
  Users,
} from 'lucide-react';

import { routes } from '@/foundation/config/routes';
import type { PermissionFlag, PermissionFlags } from '@/foundation/role/roles';

export interface NavItem {
  /** Key in the `dashboard` namespace. */
  labelKey: string;
  href: string;
  icon: LucideIcon;
  flag?: PermissionFlag;
  exact?: boolean;
}

export interface NavGroup {
  /** Key in the `dashboard` namespace; the first group has no heading. */
  headingKey?: string;
  items: NavItem[];
}

const dash = routes.dashboard;

export const NAV_GROUPS: NavGroup[] = [
  {
    items: [
      { labelKey: 'sidebar.overview', href: dash.overview, icon: LayoutDashboard, exact: true },
      {
        labelKey: 'sidebar.analytics',
        href: dash.analytics,
        icon: BarChart3,
        flag: 'canViewReports',
      },
      {
        labelKey: 'sidebar.multiStation',
        href: dash.multiStation,
        icon: Building2,
        flag: 'canViewReports',
      },
    ],
  },
  {
    headingKey: 'sidebar.operations',
    items: [
      { labelKey: 'sidebar.stations', href: dash.stations, icon: Fuel, flag: 'canViewStations' },
      {
        labelKey: 'sidebar.employees',
        href: dash.employees,
        icon: Users,
        flag: 'canViewDiscrepancies',
      },
      { labelKey: 'sidebar.shifts', href: dash.shifts, icon: Clock, flag: 'canViewShifts' },
      {
        labelKey: 'sidebar.fuelPrices',
        href: dash.fuelPrices,
        icon: Tag,
        flag: 'canManageSettings',
      },
      { labelKey: 'sidebar.stock', href: dash.stock, icon: Package, flag: 'canViewStock' },
      {
        labelKey: 'sidebar.suppliers',
        href: dash.suppliers,
        icon: Truck,
        flag: 'canViewSuppliers',
      },
      {
        labelKey: 'sidebar.verifications',
        href: dash.verifications,
        icon: ClipboardCheck,
        flag: 'canRecordVerification',
      },
    ],
  },
  {
    headingKey: 'sidebar.finance',
    items: [
      { labelKey: 'sidebar.expenses', href: dash.expenses, icon: Receipt, flag: 'canViewExpenses' },
      {
        labelKey: 'sidebar.discrepancies',
        href: dash.discrepancies,
        icon: TriangleAlert,
        flag: 'canViewDiscrepancies',
      },
      {
        labelKey: 'sidebar.credit',
        href: dash.credit,
        icon: CreditCard,
        flag: 'canViewCreditData',
      },
      { labelKey: 'sidebar.reports', href: dash.reports, icon: FileText, flag: 'canViewReports' },
    ],
  },
  {
    headingKey: 'sidebar.admin',
    items: [
      { labelKey: 'sidebar.users', href: dash.users, icon: UserCog, flag: 'canManageUsers' },
      {
        labelKey: 'sidebar.settings',
        href: dash.settings,
        icon: Settings,
        flag: 'canManageSettings',
      },
    ],
  },
];

/** The groups and items the flags allow; groups left empty are dropped. */
export function visibleGroups(flags: PermissionFlags, groups: NavGroup[] = NAV_GROUPS): NavGroup[] {
  return groups
    .map((group) => ({
      ...group,
      items: group.items.filter((item) => !item.flag || flags[item.flag]),
    }))
    .filter((group) => group.items.length > 0);
}

export function isItemActive(item: NavItem, path: string): boolean {
  return item.exact ? path === item.href : path.startsWith(item.href);
}

/** The label key of the top bar's title for a path, "Overview" when nothing matches. */
export function titleKey(path: string, groups: NavGroup[]): string {
  for (const group of groups) {
    for (const item of group.items) {
      const matches = item.exact
        ? path === item.href
        : path.startsWith(item.href) && path !== routes.dashboard.overview;
      if (matches) return item.labelKey;
    }
  }
  return 'sidebar.overview';
}
