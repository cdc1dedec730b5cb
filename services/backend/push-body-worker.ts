// The worker thread of `PushBodyReader`: reads each body it is sent and answers its transactions' texts in parts.
import { parentPort } from 'node:worker_threads';
import { readPushBody, type PushBody } from './push-body.js';
import { SLICE } from './slices.js';

/** A body to read, or the ask for the next part of one being answered. */
export type PushBodyRequest = { id: number; bytes: Uint8Array; charset: string } | { id: number; next: true };

/** Per body: the texts of its transactions a slice at a time, each part once asked for, then its end (or its refusal alone). */
export type PushBodyMessage =
  | { id: number; texts: string[] }
  | { id: number; end: { machineId: string } }
  | { id: number; refusal: Extract<ReturnType<typeof readPushBody>, { refusal: unknown }>['refusal'] }
  | { id: number; failure: string };

const port = parentPort!;
const send = (message: PushBodyMessage) => port.postMessage(message);
/** The bodies read and not yet answered whole, with the first transaction of the next part. */
const answering = new Map<number, { push: PushBody; from: number }>();

/**
 * The next part of a body. Parts go one at a time, the next once asked for: messages that wait together are
 * taken over there in one turn, which would hold the other callers as long as the whole body.
 */
function sendNext(id: number): void {
  const body = answering.get(id);
  if (!body) return;
  const { push, from } = body;
  if (from >= push.transactions.length) {
    answering.delete(id);
    return send({ id, end: { machineId: push.machineId } });
  }
  body.from += SLICE;
  send({ id, texts: push.transactions.slice(from, from + SLICE).map((transaction) => JSON.stringify(transaction)) });
}

port.on('message', (request: PushBodyRequest) => {
  const { id } = request;
  if ('next' in request) return sendNext(id);
  try {
    const read = readPushBody(request.bytes, request.charset);
    if ('refusal' in read) return send({ id, refusal: read.refusal });
    answering.set(id, { push: read.push, from: 0 });
    sendNext(id);
  } catch (error) {
    send({ id, failure: String(error) });
  }
});
