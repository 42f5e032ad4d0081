import { QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { createQueryClient } from '@/foundation/api/query-client';
import { setLanguage } from '@/foundation/i18n/i18n';

import { badgeText } from './notification-api';
import { NotificationsBell } from './notifications-bell';

interface Call {
  paths: string[];
  method: string;
  body: unknown;
}

/** Answers procedure calls from a table, the way the service would. */
function service(unread: number) {
  const calls: Call[] = [];
  const answers: Record<string, unknown> = {
    'notification.unreadCount': { count: unread },
    'notification.list': {
      items: [
        {
          id: 'n1',
          title: 'Low stock at Dakar',
          body: 'Tank 2 is at 12 %\nOrder soon',
          isRead: false,
        },
        { id: 'n2', title: 'Shift closed', body: 'Morning shift', isRead: true },
      ],
    },
    'notification.markRead': { ok: true },
    'notification.markAllRead': { ok: true },
  };
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init: RequestInit) => {
      const paths = url.split('?')[0]!.replace('/trpc/', '').split(',');
      calls.push({
        paths,
        method: init.method ?? 'GET',
        body: init.body ? JSON.parse(init.body as string) : undefined,
      });
      return new Response(
        JSON.stringify(paths.map((path) => ({ result: { data: answers[path] } }))),
      );
    }),
  );
  return calls;
}

function renderBell() {
  const client = createQueryClient(vi.fn());
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter>
        <NotificationsBell />
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

beforeAll(() => setLanguage('en'));
beforeEach(() => vi.stubGlobal('Clerk', { loaded: true, session: null }));
afterEach(() => vi.unstubAllGlobals());

describe('notifications bell', () => {
  it.each([
    [0, '0'],
    [99, '99'],
    [100, '99+'],
    [150, '99+'],
  ])('a count of %s reads %s', (count, text) => {
    expect(badgeText(count)).toBe(text);
  });

  it('shows 99+ for 150 unread and marks one unread item read', async () => {
    const calls = service(150);
    renderBell();
    const bell = screen.getByRole('button', { name: 'Open notifications' });
    await waitFor(() => expect(within(bell).getByText('99+')).toBeInTheDocument());

    await userEvent.click(bell);
    const panel = await screen.findByRole('dialog', { name: 'Notifications panel' });
    const unread = await within(panel).findByRole('button', { name: 'Unread: Low stock at Dakar' });
    expect(unread).toHaveTextContent('Tank 2 is at 12 %');
    expect(unread).not.toHaveTextContent('Order soon');

    await userEvent.click(within(panel).getByRole('button', { name: /Shift closed/ }));
    await userEvent.click(unread);
    await waitFor(() => expect(calls.some((call) => call.method === 'POST')).toBe(true));
    const posts = calls.filter((call) => call.method === 'POST');
    expect(posts).toEqual([
      { paths: ['notification.markRead'], method: 'POST', body: { 0: { id: 'n1' } } },
    ]);
    // Success refreshes every notification query: the count and the list again.
    await waitFor(() =>
      expect(
        calls.filter((call) => call.paths.includes('notification.unreadCount')).length,
      ).toBeGreaterThan(1),
    );
  });

  it('offers "Mark all read" only while something is unread', async () => {
    const calls = service(3);
    renderBell();
    await userEvent.click(screen.getByRole('button', { name: 'Open notifications' }));
    const markAll = await screen.findByRole('button', { name: 'Mark all notifications as read' });
    await userEvent.click(markAll);
    await waitFor(() =>
      expect(calls.find((call) => call.method === 'POST')?.paths).toEqual([
        'notification.markAllRead',
      ]),
    );
  });

  it('has no badge and no "Mark all read" with nothing unread', async () => {
    const calls = service(0);
    renderBell();
    await waitFor(() => expect(calls.length).toBeGreaterThan(0));
    await userEvent.click(screen.getByRole('button', { name: 'Open notifications' }));
    await screen.findByRole('dialog', { name: 'Notifications panel' });
    expect(screen.queryByTestId('notification-badge')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Mark all notifications as read' })).toBeNull();
    expect(screen.getByRole('link', { name: 'View all notifications' })).toHaveAttribute(
      'href',
      '/dashboard/notifications',
    );
  });
});
