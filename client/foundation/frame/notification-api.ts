import { pathKey, procedureQuery } from '@/foundation/api/trpc';

export interface NotificationItem {
  id: string;
  title: string;
  body: string;
  isRead: boolean;
  createdAt?: string;
}

// Query and Mutation below are the augmented module's own types.
declare module '@/foundation/api/procedure-map' {
  interface ProcedureMap {
    'notification.unreadCount': Query<void, { count: number }>;
    'notification.list': Query<
      { limit: number; offset?: number; unreadOnly?: boolean },
      { items: NotificationItem[]; total?: number }
    >;
    'notification.markRead': Mutation<{ id: string }, unknown>;
    'notification.markAllRead': Mutation<void, unknown>;
  }
}

export const UNREAD_REFRESH_MS = 30_000;

export const unreadCountQuery = () =>
  procedureQuery('notification.unreadCount', undefined, { refetchInterval: UNREAD_REFRESH_MS });

export const latestNotificationsQuery = () => procedureQuery('notification.list', { limit: 5 });

/** Count, bell list and the notifications page all sit under this key. */
export const notificationsKey = pathKey('notification');

/** "99+" above 99. */
export function badgeText(count: number): string {
  return count > 99 ? '99+' : String(count);
}
