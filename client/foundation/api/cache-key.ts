export type CacheKind = 'query' | 'infinite';

/** Filter key for one procedure (all inputs) or, with one segment, a whole router. */
export type PathKey = [segments: string[]];

export type ProcedureCacheKey = [segments: string[], meta: { input?: unknown; type: CacheKind }];

export function pathKey(path: string): PathKey {
  return [path.split('.')];
}

export function procedureKey(path: string, input: unknown, type: CacheKind): ProcedureCacheKey {
  return [path.split('.'), input === undefined ? { type } : { input, type }];
}
