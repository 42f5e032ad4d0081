import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import { setLanguage } from '@/foundation/i18n/i18n';

import { ErrorBoundary } from './error-boundary';

let failing = true;

function Fragile() {
  if (failing) throw Object.assign(new Error('render failed'), { digest: 'abc123' });
  return <p>Recovered page</p>;
}

beforeAll(() => setLanguage('en'));
afterEach(() => vi.restoreAllMocks());

describe('error page', () => {
  it('replaces a failing page and renders it again on "Try again"', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    render(
      <ErrorBoundary>
        <Fragile />
      </ErrorBoundary>,
    );
    expect(screen.getByRole('heading', { name: 'Something went wrong' })).toBeInTheDocument();
    expect(screen.getByText('Error ID: abc123')).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Back to Dashboard' })).toHaveAttribute(
      'href',
      '/dashboard',
    );
    expect(logged).toHaveBeenCalled();

    failing = false;
    await userEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(screen.getByText('Recovered page')).toBeInTheDocument();
  });

  it('hands the error to a crash reporter when the page has one', () => {
    failing = true;
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const reportCrash = vi.fn();
    Object.assign(window, { reportCrash });
    render(
      <ErrorBoundary>
        <Fragile />
      </ErrorBoundary>,
    );
    expect(reportCrash).toHaveBeenCalledWith(
      expect.objectContaining({ message: 'render failed' }),
      expect.anything(),
    );
    expect(screen.queryByText(/Error ID/)).toBeInTheDocument();
    delete (window as { reportCrash?: unknown }).reportCrash;
  });
});
