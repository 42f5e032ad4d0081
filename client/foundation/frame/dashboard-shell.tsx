import { Menu } from 'lucide-react';
import { type ReactNode, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation } from 'react-router';

import { Button } from '@/foundation/components/ui/button';
import { Sheet, SheetContent, SheetTitle } from '@/foundation/components/ui/sheet';
import { TooltipProvider } from '@/foundation/components/ui/tooltip';
import { cn } from '@/foundation/lib/cn';
import { useUserRole } from '@/foundation/role/use-user-role';

import { LanguageSwitch } from './language-switch';
import { titleKey, visibleGroups } from './navigation';
import { NotificationsBell } from './notifications-bell';
import { Sidebar } from './sidebar';
import { ThemeSwitch } from './theme-switch';
import { useConnectivity } from './use-connectivity';
import { useSidebarCollapse } from './use-sidebar-collapse';
import { UserMenu } from './user-menu';

export interface DashboardShellProps {
  children: ReactNode;
  userName?: string;
}

/** The workspace frame around every /dashboard page. */
export function DashboardShell({ children, userName }: DashboardShellProps) {
  const { t } = useTranslation('dashboard');
  const { t: tc } = useTranslation('common');
  const role = useUserRole();
  const { pathname } = useLocation();
  const { collapsed, toggle } = useSidebarCollapse();
  const online = useConnectivity();
  const [drawerOpen, setDrawerOpen] = useState(false);

  const groups = visibleGroups(role);
  const name = userName || tc('actions.user');
  const sidebarProps = { groups, userName: name, primaryRole: role.primaryRole, online };

  return (
    <TooltipProvider>
      <div className="flex h-screen overflow-hidden bg-background">
        <aside
          aria-label="Dashboard sidebar"
          data-collapsed={collapsed}
          className={cn(
            'hidden shrink-0 border-r bg-sidebar transition-[width] duration-200 md:block',
            collapsed ? 'w-[72px]' : 'w-60',
          )}
        >
          <Sidebar {...sidebarProps} collapsed={collapsed} onToggle={toggle} />
        </aside>

        <Sheet open={drawerOpen} onOpenChange={setDrawerOpen}>
          <SheetContent className="w-72 bg-sidebar p-0" aria-describedby={undefined}>
            <SheetTitle className="sr-only">Dashboard sidebar</SheetTitle>
            <aside aria-label="Dashboard sidebar" className="h-full">
              <Sidebar
                {...sidebarProps}
                collapsed={false}
                onNavigate={() => setDrawerOpen(false)}
              />
            </aside>
          </SheetContent>
        </Sheet>

        <div className="flex min-w-0 flex-1 flex-col">
          <header
            aria-label="Dashboard top bar"
            className="flex h-14 shrink-0 items-center gap-2 border-b bg-background px-3 md:px-6"
          >
            <Button
              variant="ghost"
              size="icon"
              className="md:hidden"
              aria-label="Open navigation menu"
              onClick={() => setDrawerOpen(true)}
            >
              <Menu aria-hidden="true" />
            </Button>
            <p className="truncate text-base font-semibold" data-testid="page-title">
              {t(titleKey(pathname, groups))}
            </p>
            <div className="ml-auto flex items-center gap-1">
              <LanguageSwitch />
              <ThemeSwitch />
              <NotificationsBell />
              <UserMenu />
            </div>
          </header>
          <main aria-label="Dashboard content" className="flex-1 overflow-y-auto p-4 md:p-6">
            {children}
          </main>
        </div>
      </div>
    </TooltipProvider>
  );
}
