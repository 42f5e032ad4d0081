import { Navigate, Outlet, useLocation } from 'react-router';

import { authClient } from '@/foundation/auth/auth-client';
import { routes } from '@/foundation/config/routes';
import { DashboardShell } from '@/foundation/frame/dashboard-shell';
import { ErrorBoundary } from '@/foundation/frame/error-boundary';

/**
 * The frame around every /dashboard page. The workspace needs a session:
 * without one the visitor is sent to sign in, as the server's pages cannot
 * tell signed-in visitors apart.
 */
export default function WorkspaceLayout() {
  const { data, isPending } = authClient.useSession();
  const { pathname } = useLocation();
  if (isPending) return null;
  if (!data) return <Navigate to={routes.login} replace />;
  return (
    <DashboardShell userName={data.user.name}>
      <ErrorBoundary key={pathname}>
        <Outlet />
      </ErrorBoundary>
    </DashboardShell>
  );
}
