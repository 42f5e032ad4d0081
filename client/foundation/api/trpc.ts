import {
  infiniteQueryOptions,
  mutationOptions,
  queryOptions,
  type SkipToken,
  skipToken,
  type UseMutationOptions,
} from '@tanstack/react-query';

import { procedureKey } from './cache-key';
import type { ClientError } from './client-error';
import type { InputArgs, InputOf, MutationPath, OutputOf, QueryPath } from './procedure-map';
import { getTransport } from './transport';

export { pathKey } from './cache-key';
export { skipToken };

type QueryExtras<Output> = Omit<
  Parameters<typeof queryOptions<Output, ClientError>>[0],
  'queryKey' | 'queryFn'
>;

/** The plain client: pages send most changes this way and invalidate themselves. */
export const client = {
  query<P extends QueryPath>(path: P, ...[input]: InputArgs<P>): Promise<OutputOf<P>> {
    return getTransport().call('query', path, input) as Promise<OutputOf<P>>;
  },
  mutate<P extends MutationPath>(path: P, ...[input]: InputArgs<P>): Promise<OutputOf<P>> {
    return getTransport().call('mutation', path, input) as Promise<OutputOf<P>>;
  },
};

/** Query options for a read; `skipToken` as input disables it. */
export function procedureQuery<P extends QueryPath>(
  path: P,
  input: InputOf<P> | SkipToken,
  extras: QueryExtras<OutputOf<P>> = {},
) {
  const skipped = input === skipToken;
  return queryOptions<OutputOf<P>, ClientError>({
    ...extras,
    queryKey: procedureKey(path, skipped ? undefined : input, 'query'),
    queryFn: skipped
      ? skipToken
      : ({ signal }) => getTransport().call('query', path, input, signal) as Promise<OutputOf<P>>,
  });
}

/**
 * Paged reads: the page parameter travels as `cursor` and the paging
 * direction as `direction`, inside the input.
 */
export function procedurePagedQuery<P extends QueryPath, Cursor>(
  path: P,
  input: InputOf<P>,
  paging: {
    initialCursor: Cursor;
    getNextPageParam: (last: OutputOf<P>, all: OutputOf<P>[]) => Cursor | undefined | null;
    getPreviousPageParam?: (first: OutputOf<P>, all: OutputOf<P>[]) => Cursor | undefined | null;
  },
) {
  return infiniteQueryOptions({
    queryKey: procedureKey(path, input, 'infinite'),
    queryFn: ({ pageParam, direction, signal }) =>
      getTransport().call(
        'query',
        path,
        { ...(input as object), cursor: pageParam, direction },
        signal,
      ) as Promise<OutputOf<P>>,
    initialPageParam: paging.initialCursor,
    getNextPageParam: paging.getNextPageParam,
    getPreviousPageParam: paging.getPreviousPageParam,
  });
}

/** Mutation options with the page's own success and failure handlers. */
export function procedureMutation<P extends MutationPath>(
  path: P,
  handlers: Omit<
    UseMutationOptions<OutputOf<P>, ClientError, InputOf<P>>,
    'mutationKey' | 'mutationFn'
  > = {},
) {
  return mutationOptions<OutputOf<P>, ClientError, InputOf<P>>({
    ...handlers,
    mutationKey: [path.split('.')],
    mutationFn: (input) => getTransport().call('mutation', path, input) as Promise<OutputOf<P>>,
  });
}
