import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { Bell } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { toast } from 'sonner';

import { procedureMutation } from '@/foundation/api/trpc';
import { Button } from '@/foundation/components/ui/button';
import { Popover, PopoverContent, PopoverTrigger } from '@/foundation/components/ui/popover';
import { routes } from '@/foundation/config/routes';
import { cn } from '@/foundation/lib/cn';

import {
  badgeText,
  latestNotificationsQuery,
  type NotificationItem,
  notificationsKey,
  unreadCountQuery,
} from './notification-api';

export function NotificationsBell() {
  const { t } = useTranslation('dashboard');
  const [open, setOpen] = useState(false);
  const queryClient = useQueryClient();
  const count = useQuery(unreadCountQuery()).data?.count ?? 0;
  const latest = useQuery({ ...latestNotificationsQuery(), enabled: open });

  const refresh = () => queryClient.invalidateQueries({ queryKey: notificationsKey });
  const onFailure = (error: Error) => toast.error(error.message);
  const markRead = useMutation(
    procedureMutation('notification.markRead', { onSuccess: refresh, onError: onFailure }),
  );
  const markAllRead = useMutation(
    procedureMutation('notification.markAllRead', { onSuccess: refresh, onError: onFailure }),
  );

  const choose = (item: NotificationItem) => {
    if (!item.isRead) markRead.mutate({ id: item.id });
  };

  const items = latest.data?.items ?? [];
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button variant="ghost" size="icon" aria-label="Open notifications" className="relative">
          <Bell aria-hidden="true" />
          {count > 0 && (
            <span
              data-testid="notification-badge"
              className="absolute -right-0.5 -top-0.5 flex h-4 min-w-4 items-center justify-center rounded-full bg-destructive px-1 text-[10px] font-semibold text-destructive-foreground"
            >
              {badgeText(count)}
            </span>
          )}
        </Button>
      </PopoverTrigger>
      <PopoverContent aria-label="Notifications panel" role="dialog">
        <div className="flex items-center justify-between border-b px-4 py-3">
          <h2 className="text-sm font-semibold">{t('notifications.title')}</h2>
          {count > 0 && (
            <Button
              variant="link"
              size="sm"
              className="h-auto p-0 text-xs"
              aria-label="Mark all notifications as read"
              disabled={markAllRead.isPending}
              onClick={() => markAllRead.mutate()}
            >
              {t('notifications.markAllRead')}
            </Button>
          )}
        </div>
        {items.length === 0 ? (
          <p className="px-4 py-8 text-center text-sm text-muted-foreground">
            {t('notifications.empty')}
          </p>
        ) : (
          <ul className="max-h-80 divide-y overflow-y-auto">
            {items.map((item) => (
              <li key={item.id}>
                <button
                  type="button"
                  onClick={() => choose(item)}
                  aria-label={
                    item.isRead ? undefined : `${t('notifications.unread')}: ${item.title}`
                  }
                  className={cn(
                    'flex w-full items-start gap-2 px-4 py-3 text-left text-sm hover:bg-muted/60',
                    !item.isRead && 'bg-primary/5',
                  )}
                >
                  <span
                    aria-hidden="true"
                    className={cn(
                      'mt-1.5 size-2 shrink-0 rounded-full',
                      !item.isRead ? 'bg-primary' : 'bg-transparent',
                    )}
                  />
                  <span className="min-w-0">
                    <span className={cn('block truncate', !item.isRead && 'font-medium')}>
                      {item.title}
                    </span>
                    <span className="block truncate text-xs text-muted-foreground">
                      {item.body.split('\n')[0]}
                    </span>
                  </span>
                </button>
              </li>
            ))}
          </ul>
        )}
        <div className="border-t px-4 py-2 text-center">
          <Link
            to={routes.dashboard.notifications}
            className="text-xs font-medium text-primary hover:underline"
            onClick={() => setOpen(false)}
          >
            {t('notifications.viewAll')}
          </Link>
        </div>
      </PopoverContent>
    </Popover>
  );
}
