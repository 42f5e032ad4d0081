import { useCallback, useState } from 'react';

/** Offset paging; the page size is fixed by the first render. */
export function usePagination(pageSize = 50) {
  const [limit] = useState(pageSize);
  const [offset, setOffset] = useState(0);
  const onPageChange = useCallback((next: number) => setOffset(next), []);
  const reset = useCallback(() => setOffset(0), []);
  return { offset, limit, page: offset, pageSize: limit, onPageChange, reset };
}
