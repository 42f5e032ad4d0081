import { Construction } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { EmptyState } from '@/foundation/components/empty-state';

/** Stands in for a page whose feature has not shipped yet. */
export function ComingSoonPage() {
  const { t } = useTranslation();
  return (
    <EmptyState
      icon={<Construction />}
      title={t('comingSoon.title')}
      description={t('comingSoon.description')}
    />
  );
}
