import { lazy, type ReactNode, Suspense } from 'react';
import { BrowserRouter, Navigate, Route, Routes } from 'react-router';

import { routes } from '@/foundation/config/routes';
import { ComingSoonPage } from '@/foundation/frame/coming-soon-page';
import { ErrorBoundary } from '@/foundation/frame/error-boundary';
import { MobileOnlyPage } from '@/foundation/frame/mobile-only-page';
import { NotFoundPage } from '@/foundation/frame/not-found-page';

import { StandaloneComingSoon, StandaloneNotFound } from './placeholder-pages';

// Each page group is its own chunk, so the sign-in page never loads the workspace.
const PublicLayout = lazy(() => import('./public-layout'));
const WorkspaceLayout = lazy(() => import('./workspace-layout'));
const LandingPage = lazy(() => import('@/public/landing/landing-page'));
const LegalPage = lazy(() => import('@/public/legal/legal-page'));
const DocsPage = lazy(() => import('@/public/docs/docs-page'));
const LoginPage = lazy(() => import('@/accounts/sign-in/login-page'));
const SignupPage = lazy(() => import('@/accounts/sign-in/signup-page'));
const TwoFactorPage = lazy(() => import('@/accounts/sign-in/two-factor-page'));
const SsoCallbackPage = lazy(() => import('@/accounts/sign-in/sso-callback-page'));
const OnboardingPage = lazy(() => import('@/accounts/onboarding/onboarding-page'));
const StationsPage = lazy(() => import('@/operations/stations/stations-page'));
const StationDetailPage = lazy(() => import('@/operations/stations/station-detail-page'));
const FuelPricesPage = lazy(() => import('@/operations/fuel-prices/fuel-prices-page'));
const ShiftsPage = lazy(() => import('@/operations/shifts/shifts-page'));
const ShiftDetailPage = lazy(() => import('@/operations/shifts/shift-detail-page'));

/** Workspace addresses whose pages are still to be built. */
const COMING_SOON = [
  'analytics',
  'multi-station',
  'stock',
  'verifications',
  'verifications/:verificationId',
  'discrepancies',
  'discrepancies/:discrepancyId',
  'credit',
  'credit/:clientId',
  'expenses',
  'expenses/:expenseId',
  'expenses/categories',
  'expenses/budgets',
  'expenses/recurring',
  'suppliers',
  'suppliers/:supplierId',
  'employees',
  'users',
  'users/new',
  'notifications',
  'settings',
  'reports',
];

function Page({ children }: { children: ReactNode }) {
  return <Suspense fallback={null}>{children}</Suspense>;
}

export function AppRouter() {
  return (
    <BrowserRouter>
      <ErrorBoundary>
        <Suspense fallback={null}>
          <Routes>
            <Route element={<PublicLayout />}>
              <Route
                index
                element={
                  <Page>
                    <LandingPage />
                  </Page>
                }
              />
              <Route
                path="legal/privacy"
                element={
                  <Page>
                    <LegalPage document="privacy" />
                  </Page>
                }
              />
              <Route
                path="legal/terms"
                element={
                  <Page>
                    <LegalPage document="terms" />
                  </Page>
                }
              />
              <Route
                path="login"
                element={
                  <Page>
                    <LoginPage />
                  </Page>
                }
              />
              <Route
                path="login/two-factor"
                element={
                  <Page>
                    <TwoFactorPage />
                  </Page>
                }
              />
              <Route
                path="signup"
                element={
                  <Page>
                    <SignupPage />
                  </Page>
                }
              />
            </Route>
            <Route path="forgot-password" element={<Navigate to={routes.login} replace />} />
            <Route path="reset-password" element={<Navigate to={routes.login} replace />} />
            <Route
              path="sso-callback"
              element={
                <Page>
                  <SsoCallbackPage />
                </Page>
              }
            />
            <Route
              path="onboarding"
              element={
                <Page>
                  <OnboardingPage />
                </Page>
              }
            />
            <Route
              path="onboarding/step/:step"
              element={
                <Page>
                  <OnboardingPage />
                </Page>
              }
            />
            <Route path="invite/:token" element={<StandaloneComingSoon />} />
            <Route path="mobile-only" element={<MobileOnlyPage />} />
            <Route path="platform/*" element={<StandaloneComingSoon />} />
            <Route path="dashboard" element={<WorkspaceLayout />}>
              <Route index element={<ComingSoonPage />} />
              <Route
                path="docs"
                element={
                  <Page>
                    <DocsPage />
                  </Page>
                }
              />
              <Route
                path="stations"
                element={
                  <Page>
                    <StationsPage />
                  </Page>
                }
              />
              <Route
                path="stations/:stationId"
                element={
                  <Page>
                    <StationDetailPage />
                  </Page>
                }
              />
              <Route
                path="shifts"
                element={
                  <Page>
                    <ShiftsPage />
                  </Page>
                }
              />
              <Route
                path="shifts/:shiftId"
                element={
                  <Page>
                    <ShiftDetailPage />
                  </Page>
                }
              />
              <Route
                path="fuel-prices"
                element={
                  <Page>
                    <FuelPricesPage />
                  </Page>
                }
              />
              {COMING_SOON.map((path) => (
                <Route key={path} path={path} element={<ComingSoonPage />} />
              ))}
              <Route path="*" element={<NotFoundPage />} />
            </Route>
            <Route path="*" element={<StandaloneNotFound />} />
          </Routes>
        </Suspense>
      </ErrorBoundary>
    </BrowserRouter>
  );
}
