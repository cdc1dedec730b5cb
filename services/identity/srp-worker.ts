import { parentPort } from 'node:worker_threads';
import { srpOperations, type SrpRequest } from './srp-engine.js';

// Runs the SRP big-integer work of the identity service, one request at a time, off the services' event loop.
parentPort!.on('message', (request: SrpRequest) => {
  try {
    const operation = srpOperations[request.operation] as (...args: unknown[]) => unknown;
    const started = performance.now();
    const result = operation(...request.args);
    parentPort!.postMessage({ id: request.id, result, ms: performance.now() - started });
  } catch (error) {
    parentPort!.postMessage({ id: request.id, error: error instanceof Error ? error.message : String(error) });
  }
});
