import { useMutation, useQueryClient } from '@tanstack/react-query';
import { toast } from 'sonner';

import type { ClientError } from '@/foundation/api/client-error';
import type { MutationPath } from '@/foundation/api/procedure-map';
import { procedureMutation } from '@/foundation/api/trpc';

/**
 * A change made from the detail page: every cached query goes stale, since
 * lists, selectors and other pages all show parts of a station.
 */
export function useStationChange<P extends MutationPath>(
  path: P,
  success: string,
  onDone: () => void,
  failureText?: (error: ClientError) => string,
) {
  const queryClient = useQueryClient();
  return useMutation(
    procedureMutation(path, {
      onSuccess: async () => {
        toast.success(success);
        onDone();
        await queryClient.invalidateQueries();
      },
      onError: (error) => toast.error(failureText ? failureText(error) : error.message),
    }),
  );
}
