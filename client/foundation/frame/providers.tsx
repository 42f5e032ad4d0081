import { QueryClientProvider } from '@tanstack/react-query';
import { type ReactNode, useLayoutEffect } from 'react';
import { I18nextProvider } from 'react-i18next';
import { Toaster } from 'sonner';

import { getQueryClient } from '@/foundation/api/query-client';
import { applyStoredLanguage, i18n } from '@/foundation/i18n/i18n';
import { ThemeProvider, useTheme } from '@/foundation/theme/theme-provider';

function ThemedToaster() {
  const { resolvedTheme } = useTheme();
  return <Toaster theme={resolvedTheme} richColors closeButton position="top-right" />;
}

/** What wraps every page: translation, theme, the query cache, and the toast area. */
export function AppProviders({ children }: { children: ReactNode }) {
  useLayoutEffect(() => {
    applyStoredLanguage();
  }, []);
  return (
    <I18nextProvider i18n={i18n}>
      <ThemeProvider>
        <QueryClientProvider client={getQueryClient()}>{children}</QueryClientProvider>
        <ThemedToaster />
      </ThemeProvider>
    </I18nextProvider>
  );
}
