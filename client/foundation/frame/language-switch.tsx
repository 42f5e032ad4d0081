import { Languages } from 'lucide-react';
import { useTranslation } from 'react-i18next';

import { Button } from '@/foundation/components/ui/button';
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuTrigger,
} from '@/foundation/components/ui/dropdown-menu';
import { currentLanguage, setLanguage } from '@/foundation/i18n/i18n';
import { isLanguage, LANGUAGES } from '@/foundation/i18n/namespaces';

export function LanguageSwitch() {
  const { t, i18n } = useTranslation();
  const current =
    i18n.resolvedLanguage && isLanguage(i18n.resolvedLanguage)
      ? i18n.resolvedLanguage
      : currentLanguage();
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="sm" aria-label="Change language" className="gap-1.5">
          <Languages aria-hidden="true" />
          <span className="text-xs font-semibold uppercase">{current}</span>
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        <DropdownMenuRadioGroup
          value={current}
          onValueChange={(value) => {
            if (isLanguage(value)) setLanguage(value);
          }}
        >
          {LANGUAGES.map((language) => (
            <DropdownMenuRadioItem key={language} value={language}>
              {t(`language.${language}`)}
            </DropdownMenuRadioItem>
          ))}
        </DropdownMenuRadioGroup>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
