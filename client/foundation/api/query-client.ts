import { QueryCache, QueryClient, type QueryKey } from '@tanstack/react-query';
import { toast } from 'sonner';

import { i18n } from '@/foundation/i18n/i18n';

export type FailureReport = (error: Error, retry: () => void) => void;

/** Waits 1 s, 2 s, 4 s … between attempts, never more than 30 s. */
export function retryDelay(attempt: number): number {
  return Math.min(1000 * 2 ** attempt, 30_000);
}

/** One error toast per query that failed for good, with a "retry" action. */
export const toastFailure: FailureReport = (error, retry) => {
  toast.error(error.message, {
    action: { label: i18n.t('common:actions.retry'), onClick: retry },
  });
};

export function createQueryClient(report: FailureReport = toastFailure): QueryClient {
  const refetch = (query: { queryKey: QueryKey }) => () => {
    void client.refetchQueries({ queryKey: query.queryKey, exact: true });
  };
  const client: QueryClient = new QueryClient({
    // The cache calls this only after the last retry, so a failing read is
    // reported once, not once per attempt.
    queryCache: new QueryCache({ onError: (error, query) => report(error, refetch(query)) }),
    defaultOptions: {
      queries: {
        staleTime: 0,
        gcTime: 300_000,
        retry: 3,
        retryDelay,
        refetchOnMount: true,
        refetchOnWindowFocus: true,
        refetchOnReconnect: true,
        networkMode: 'online',
      },
      mutations: { retry: false, networkMode: 'online' },
    },
  });
  return client;
}

let shared: QueryClient | undefined;

/** The page session's one query cache, created on first use and never replaced. */
export function getQueryClient(): QueryClient {
  shared ??= createQueryClient();
  return shared;
}

export const queryClient = getQueryClient();
