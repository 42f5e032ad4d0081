import { Heart, Mail, Menu, MessageCircle } from 'lucide-react';
import { type ReactNode, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, Navigate, useLocation } from 'react-router';

import { authClient } from '@/foundation/auth/auth-client';
import { Button } from '@/foundation/components/ui/button';
import { Separator } from '@/foundation/components/ui/separator';
import { Sheet, SheetContent, SheetTitle } from '@/foundation/components/ui/sheet';
import { routes } from '@/foundation/config/routes';
import { settings } from '@/foundation/config/settings';
import { cn } from '@/foundation/lib/cn';

import { LanguageSwitch } from './language-switch';
import { ProductMark } from './product-mark';
import { ThemeSwitch } from './theme-switch';
import { UserMenu } from './user-menu';

const VISITOR_PATHS: readonly string[] = [
  routes.home,
  routes.login,
  routes.signup,
  routes.forgotPassword,
  routes.resetPassword,
];

function NavLinks({
  visitor,
  pathname,
  onChoose,
  className,
}: {
  visitor: boolean;
  pathname: string;
  onChoose?: () => void;
  className?: string;
}) {
  const { t } = useTranslation();
  const links = visitor
    ? [
        { to: routes.features, label: t('nav.features') },
        { to: routes.about, label: t('nav.about') },
      ]
    : [{ to: routes.dashboard.overview, label: t('nav.dashboard') }];
  return (
    <nav className={className}>
      {links.map((link) => (
        <Link
          key={link.to}
          to={link.to}
          onClick={onChoose}
          className={cn(
            'text-sm font-medium text-muted-foreground transition-colors hover:text-foreground',
            link.to === pathname && 'text-primary',
          )}
        >
          {link.label}
        </Link>
      ))}
    </nav>
  );
}

function Brand({ onClick, nameClass }: { onClick?: () => void; nameClass?: string }) {
  return (
    <Link to={routes.home} onClick={onClick} className="flex items-center gap-2 font-semibold">
      <ProductMark />
      <span className={nameClass}>Tankora</span>
    </Link>
  );
}

function PublicHeader() {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const [open, setOpen] = useState(false);
  const visitor = VISITOR_PATHS.includes(pathname);
  const close = () => setOpen(false);

  return (
    <header className="sticky top-0 z-40 border-b bg-background/90 backdrop-blur">
      <div className="mx-auto flex h-14 max-w-6xl items-center gap-3 px-4">
        <Button variant="ghost" size="icon" className="md:hidden" onClick={() => setOpen(true)}>
          <Menu aria-hidden="true" />
          <span className="sr-only">{t('toggleMenu')}</span>
        </Button>
        <Sheet open={open} onOpenChange={setOpen}>
          <SheetContent className="w-72 gap-4 p-5" aria-describedby={undefined}>
            <SheetTitle className="sr-only">Tankora</SheetTitle>
            <Brand onClick={close} />
            <NavLinks
              visitor={visitor}
              pathname={pathname}
              onChoose={close}
              className="flex flex-col gap-3"
            />
            {visitor && (
              <>
                <Separator />
                <Link to={routes.login} onClick={close} className="text-sm font-medium">
                  {t('actions.signIn')}
                </Link>
              </>
            )}
          </SheetContent>
        </Sheet>
        <Brand nameClass="hidden sm:inline" />
        <NavLinks
          visitor={visitor}
          pathname={pathname}
          className="ml-4 hidden items-center gap-5 md:flex"
        />
        <div className="ml-auto flex items-center gap-1">
          <LanguageSwitch />
          <ThemeSwitch />
          {visitor ? (
            <Button asChild size="sm" className="hidden sm:inline-flex">
              <Link to={routes.login}>{t('actions.signIn')}</Link>
            </Button>
          ) : (
            <UserMenu />
          )}
        </div>
      </div>
    </header>
  );
}

function FooterColumn({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="space-y-3">
      <h3 className="text-sm font-semibold">{title}</h3>
      <ul className="space-y-2 text-sm text-muted-foreground">{children}</ul>
    </div>
  );
}

function PublicFooter() {
  const { t } = useTranslation('landing');
  const { t: tc } = useTranslation();
  return (
    <footer className="border-t bg-muted/30">
      <div className="mx-auto grid max-w-6xl grid-cols-2 gap-8 px-4 py-10 md:grid-cols-5">
        <div className="col-span-2 space-y-3">
          <Brand />
          <p className="max-w-sm text-sm text-muted-foreground">{t('footer.tagline')}</p>
          <div className="flex gap-4 text-sm">
            <a
              href={settings.whatsappUrl}
              target="_blank"
              rel="noopener noreferrer"
              className="flex items-center gap-1.5 hover:text-primary"
            >
              <MessageCircle className="size-4" aria-hidden="true" /> {t('footer.whatsapp')}
            </a>
            <a
              href={`mailto:${settings.supportEmail}`}
              className="flex items-center gap-1.5 hover:text-primary"
            >
              <Mail className="size-4" aria-hidden="true" /> {t('footer.contact')}
            </a>
          </div>
        </div>
        <FooterColumn title={t('footer.product')}>
          <li>
            <Link to={routes.features} className="hover:text-foreground">
              {tc('nav.features')}
            </Link>
          </li>
        </FooterColumn>
        <FooterColumn title={t('footer.account')}>
          <li>
            <Link to={routes.login} className="hover:text-foreground">
              {t('footer.signIn')}
            </Link>
          </li>
          <li>
            <Link to={routes.signup} className="hover:text-foreground">
              {t('footer.signUp')}
            </Link>
          </li>
        </FooterColumn>
        <FooterColumn title={t('footer.legal')}>
          <li>
            <Link to={routes.privacy} className="hover:text-foreground">
              {t('footer.privacy')}
            </Link>
          </li>
          <li>
            <Link to={routes.terms} className="hover:text-foreground">
              {t('footer.terms')}
            </Link>
          </li>
        </FooterColumn>
      </div>
      <Separator />
      <div className="mx-auto flex max-w-6xl flex-col items-center justify-between gap-2 px-4 py-5 text-xs text-muted-foreground sm:flex-row">
        <p className="flex items-center gap-1">
          {t('footer.madeWith')}{' '}
          <Heart className="size-3 fill-red-500 text-red-500" aria-hidden="true" />
        </p>
        <p>{t('footer.rights', { year: new Date().getFullYear() })}</p>
      </div>
    </footer>
  );
}

/**
 * Header and footer of the landing, legal and sign-in pages. Visitors who
 * already have a session are sent to the workspace before anything is drawn.
 */
export function PublicFrame({ children }: { children: ReactNode }) {
  const { data, isPending } = authClient.useSession();
  // Decided once, when the session is first known. A session that appears
  // later comes from the sign-in form, which leaves by a full page load of
  // its own; redirecting here as well would start a second navigation.
  const [arrival, setArrival] = useState<'pending' | 'signed-in' | 'visitor'>('pending');
  if (arrival === 'pending' && !isPending) setArrival(data ? 'signed-in' : 'visitor');
  if (arrival === 'pending') return null;
  if (arrival === 'signed-in') return <Navigate to={routes.dashboard.overview} replace />;
  return (
    <div className="flex min-h-screen flex-col">
      <PublicHeader />
      <div className="flex-1">{children}</div>
      <PublicFooter />
    </div>
  );
}
