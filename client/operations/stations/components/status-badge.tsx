import { useTranslation } from 'react-i18next';

import { cn } from '@/foundation/lib/cn';

export function StatusBadge({ active, label }: { active: boolean; label?: string }) {
  const { t } = useTranslation('common');
  return (
    <span
      className={cn(
        'inline-flex items-center rounded-full px-2 py-0.5 text-xs font-medium',
        active
          ? 'bg-emerald-500/15 text-emerald-700 dark:text-emerald-300'
          : 'bg-muted text-muted-foreground',
      )}
    >
      {label ?? (active ? t('status.active') : t('status.inactive'))}
    </span>
  );
}
