import { type BatchTransport, createBatchTransport } from './batch-transport';
import { sessionAuthorization } from './session-token';

let shared: BatchTransport | undefined;

/** The page session's one transport, so every view's calls share batches. */
export function getTransport(): BatchTransport {
  shared ??= createBatchTransport({ authorization: () => sessionAuthorization() });
  return shared;
}
