import type { TFunction } from 'i18next';

export type RelativeTime =
  { key: 'justNow' } | { key: 'minutes' | 'hours' | 'days'; count: number };

/** Whole units, rounded down: days once a day has passed, else hours, else minutes. */
export function relativeTime(from: Date | string, now: Date = new Date()): RelativeTime {
  const seconds = Math.floor((now.getTime() - new Date(from).getTime()) / 1000);
  const minutes = Math.floor(seconds / 60);
  const hours = Math.floor(minutes / 60);
  const days = Math.floor(hours / 24);
  if (days >= 1) return { key: 'days', count: days };
  if (hours >= 1) return { key: 'hours', count: hours };
  if (minutes >= 1) return { key: 'minutes', count: minutes };
  return { key: 'justNow' };
}

export function formatTimeAgo(t: TFunction, from: Date | string, now?: Date): string {
  const relative = relativeTime(from, now);
  const key = `dashboard:notifications.timeAgo.${relative.key}`;
  return relative.key === 'justNow' ? t(key) : t(key, { count: relative.count });
}
