import { LogOut } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { toast } from 'sonner';

import { authClient } from '@/foundation/auth/auth-client';
import { Button } from '@/foundation/components/ui/button';
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '@/foundation/components/ui/dropdown-menu';
import { Skeleton } from '@/foundation/components/ui/skeleton';
import { routes } from '@/foundation/config/routes';

export function UserMenu() {
  const { t } = useTranslation();
  const { data, isPending } = authClient.useSession();

  if (isPending) return <Skeleton className="h-8 w-24" data-testid="user-menu-placeholder" />;
  if (!data) {
    return (
      <Button asChild size="sm">
        <Link to={routes.login}>{t('actions.signIn')}</Link>
      </Button>
    );
  }

  const signOut = () => {
    authClient.signOut().catch((error: unknown) => {
      toast.error(error instanceof Error ? error.message : String(error));
    });
  };

  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="sm" aria-label="Open user menu" className="max-w-48">
          <span className="truncate">{data.user.name}</span>
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end" className="w-56">
        <DropdownMenuLabel>{t('userMenu.myAccount')}</DropdownMenuLabel>
        <p className="truncate px-2 pb-1.5 text-xs text-muted-foreground">{data.user.email}</p>
        <DropdownMenuSeparator />
        <DropdownMenuItem onSelect={signOut}>
          <LogOut aria-hidden="true" />
          {t('actions.signOut')}
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
