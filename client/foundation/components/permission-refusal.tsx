import { ShieldAlert } from 'lucide-react';
import { useTranslation } from 'react-i18next';

/** The translated refusal block that page guards show. */
export function PermissionRefusal() {
  const { t } = useTranslation();
  return (
    <div
      role="alert"
      className="flex flex-col items-center justify-center gap-3 px-4 py-16 text-center"
    >
      <ShieldAlert className="size-10 text-destructive" aria-hidden="true" />
      <h2 className="text-lg font-semibold">{t('actions.accessDenied')}</h2>
      <p className="max-w-md text-sm text-muted-foreground">{t('actions.noPermission')}</p>
    </div>
  );
}
