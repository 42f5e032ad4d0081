import { PanelLeftClose, PanelLeftOpen } from 'lucide-react';
import { Fragment } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useLocation } from 'react-router';

import { Button } from '@/foundation/components/ui/button';
import { Tooltip, TooltipContent, TooltipTrigger } from '@/foundation/components/ui/tooltip';
import { routes } from '@/foundation/config/routes';
import { settings } from '@/foundation/config/settings';
import { cn } from '@/foundation/lib/cn';
import { initials, roleLabel } from '@/foundation/role/roles';

import { isItemActive, type NavGroup, type NavItem } from './navigation';
import { ProductMark } from './product-mark';

export interface SidebarProps {
  groups: NavGroup[];
  collapsed: boolean;
  /** The collapse button; absent in the narrow-screen drawer, which is always expanded. */
  onToggle?: () => void;
  onNavigate?: () => void;
  userName: string;
  primaryRole: string | null;
  online: boolean;
}

function ItemLink({
  item,
  collapsed,
  active,
  onNavigate,
}: {
  item: NavItem;
  collapsed: boolean;
  active: boolean;
  onNavigate?: () => void;
}) {
  const { t } = useTranslation('dashboard');
  const label = t(item.labelKey);
  const Icon = item.icon;
  const link = (
    <Link
      to={item.href}
      onClick={onNavigate}
      aria-current={active ? 'page' : undefined}
      aria-label={collapsed ? label : undefined}
      className={cn(
        'relative flex items-center gap-3 rounded-md px-3 py-2 text-sm font-medium text-muted-foreground transition-colors hover:bg-muted hover:text-foreground',
        collapsed && 'justify-center px-0',
        active &&
          item.exact &&
          'bg-primary text-primary-foreground hover:bg-primary/90 hover:text-primary-foreground',
        active &&
          !item.exact &&
          'bg-primary/10 text-foreground before:absolute before:inset-y-1 before:left-0 before:w-1 before:rounded-r before:bg-primary',
      )}
    >
      <Icon className="size-4 shrink-0" aria-hidden="true" />
      {!collapsed && <span className="truncate">{label}</span>}
    </Link>
  );
  if (!collapsed) return link;
  return (
    <Tooltip delayDuration={200}>
      <TooltipTrigger asChild>{link}</TooltipTrigger>
      <TooltipContent side="right">{label}</TooltipContent>
    </Tooltip>
  );
}

export function Sidebar({
  groups,
  collapsed,
  onToggle,
  onNavigate,
  userName,
  primaryRole,
  online,
}: SidebarProps) {
  const { t } = useTranslation('dashboard');
  const { t: tc } = useTranslation('common');
  const { pathname } = useLocation();
  const toggleText = collapsed ? t('sidebar_extra.expand') : t('sidebar_extra.collapse');

  return (
    <div className="flex h-full flex-col">
      <div
        className={cn(
          'flex h-14 items-center gap-2 border-b px-3',
          collapsed && 'flex-col justify-center gap-1 px-2 h-auto py-2',
        )}
      >
        <Link
          to={routes.dashboard.overview}
          aria-label="Tankora dashboard home"
          onClick={onNavigate}
          className="flex min-w-0 items-center gap-2 font-semibold"
        >
          <ProductMark />
          {!collapsed && <span className="truncate text-base">Tankora</span>}
        </Link>
        {onToggle && (
          <Tooltip delayDuration={200}>
            <TooltipTrigger asChild>
              <Button
                variant="ghost"
                size="icon"
                className={cn('size-8', !collapsed && 'ml-auto')}
                aria-label={collapsed ? 'Expand sidebar' : 'Collapse sidebar'}
                onClick={onToggle}
              >
                {collapsed ? (
                  <PanelLeftOpen aria-hidden="true" />
                ) : (
                  <PanelLeftClose aria-hidden="true" />
                )}
              </Button>
            </TooltipTrigger>
            <TooltipContent side="right">{toggleText}</TooltipContent>
          </Tooltip>
        )}
      </div>

      <nav
        aria-label="Dashboard sidebar navigation"
        className="flex-1 space-y-1 overflow-y-auto p-2"
      >
        {groups.map((group, index) => (
          <Fragment key={group.headingKey ?? index}>
            {group.headingKey &&
              (collapsed ? (
                <hr className="mx-3 my-2" />
              ) : (
                <p className="px-3 pb-1 pt-4 text-xs font-semibold uppercase tracking-wide text-muted-foreground/80">
                  {t(group.headingKey)}
                </p>
              ))}
            <ul className="space-y-0.5">
              {group.items.map((item) => (
                <li key={item.href}>
                  <ItemLink
                    item={item}
                    collapsed={collapsed}
                    active={isItemActive(item, pathname)}
                    onNavigate={onNavigate}
                  />
                </li>
              ))}
            </ul>
          </Fragment>
        ))}
      </nav>

      <div className={cn('flex items-center gap-3 border-t p-3', collapsed && 'justify-center')}>
        <div className="relative shrink-0">
          <span className="flex size-9 items-center justify-center rounded-full bg-muted text-sm font-semibold">
            {initials(userName)}
          </span>
          <span
            data-testid="connectivity-dot"
            data-online={online}
            className={cn(
              'absolute -bottom-0.5 -right-0.5 size-3 rounded-full border-2 border-sidebar',
              online ? 'bg-emerald-500' : 'bg-red-500',
            )}
          />
        </div>
        {!collapsed && (
          <div className="min-w-0 flex-1 text-xs">
            <p className="truncate text-sm font-medium">{userName}</p>
            <p className="truncate text-muted-foreground">{roleLabel(primaryRole)}</p>
            <p className="flex items-center gap-1 text-muted-foreground">
              <span>{settings.appVersion}</span>
              <span aria-hidden="true">·</span>
              <span
                data-testid="connectivity-line"
                className={
                  online
                    ? 'text-emerald-600 dark:text-emerald-400'
                    : 'text-red-600 dark:text-red-400'
                }
              >
                {online ? tc('status.online') : tc('status.offline')}
              </span>
            </p>
          </div>
        )}
      </div>
    </div>
  );
}
