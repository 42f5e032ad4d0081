import { BookOpen } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { PageHeader } from '@/foundation/components/page-header';
import { Card } from '@/foundation/components/ui/card';

const SECTIONS = ['gettingStarted', 'roles', 'shifts', 'stock', 'exports', 'shortcuts'] as const;

export default function DocsPage() {
  const { t } = useTranslation('docs');
  return (
    <div className="mx-auto max-w-4xl">
      <PageHeader title={t('title')} description={t('subtitle')} />
      <div className="grid gap-4 md:grid-cols-2">
        {SECTIONS.map((section) => (
          <Card key={section} className="p-5">
            <h2 className="flex items-center gap-2 font-semibold">
              <BookOpen className="size-4 text-primary" aria-hidden="true" />
              {t(`sections.${section}.title`)}
            </h2>
            <p className="mt-2 text-sm leading-relaxed text-muted-foreground">
              {t(`sections.${section}.body`)}
            </p>
          </Card>
        ))}
      </div>
    </div>
  );
}
