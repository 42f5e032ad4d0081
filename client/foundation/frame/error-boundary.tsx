import { Component, type ErrorInfo, type ReactNode } from 'react';

import { ErrorPage } from './error-page';

interface State {
  error: Error | null;
}

/**
 * Shows the error page in place of a page that failed while rendering;
 * "Try again" renders the same children again.
 */
export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  override state: State = { error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  override componentDidCatch(error: Error, info: ErrorInfo): void {
    const reporter = (window as { reportCrash?: (error: Error, info: ErrorInfo) => void })
      .reportCrash;
    if (typeof reporter === 'function') reporter(error, info);
    else console.error('[page] rendering failed', error, info.componentStack);
  }

  override render() {
    if (this.state.error) {
      return <ErrorPage error={this.state.error} onRetry={() => this.setState({ error: null })} />;
    }
    return this.props.children;
  }
}
