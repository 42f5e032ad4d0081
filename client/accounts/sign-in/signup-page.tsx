import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';

import { Card } from '@/foundation/components/ui/card';
import { routes } from '@/foundation/config/routes';

import { ClerkAuthForm } from './components/clerk-auth-form';

export default function SignupPage() {
  const { t } = useTranslation('auth');
  const { t: tc } = useTranslation();
  return (
    <div className="flex min-h-[calc(100vh-3.5rem)] items-center justify-center p-6">
      <div className="w-full max-w-md space-y-6">
        <div className="space-y-2 text-center">
          <h1 className="text-3xl font-bold tracking-tight">{t('signup.title')}</h1>
          <p className="text-muted-foreground">{t('signup.subtitle')}</p>
          <p className="text-sm text-muted-foreground">
            {t('signup.alreadyHaveAccount')}{' '}
            <Link to={routes.login} className="font-medium text-primary hover:underline">
              {tc('actions.signIn')}
            </Link>
          </p>
        </div>
        <Card className="p-6">
          <ClerkAuthForm mode="sign-up" redirectUrl={routes.onboarding} />
        </Card>
      </div>
    </div>
  );
}
