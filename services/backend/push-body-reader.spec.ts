import { storedTransaction } from '../testing/transactions.js';
import { mostPerTurn } from '../testing/turns.js';
import { SLICE } from './slices.js';
import { AT_ONCE_BYTES, PushBodyReader } from './push-body-reader.js';

const transactions = (count: number) => Array.from({ length: count }, (_, index) => storedTransaction('pel:large', index, `i${index}`, index === 0 ? null : `i${index - 1}`));
const bytesOf = (text: string) => Buffer.from(text, 'utf8');
/** Pads a body's text beyond what is read at once, so that the worker reads it. */
const large = (text: string) => bytesOf(text.padEnd(AT_ONCE_BYTES + 1, ' '));

describe('reading a push from its body', () => {
  const reader = new PushBodyReader();

  it('reads a large body in a worker, a slice of transactions per turn, as a small one is read at once', async () => {
    const push = { machineId: 'm', transactions: transactions(20_000) };
    const body = bytesOf(JSON.stringify(push));
    const parse = vi.spyOn(JSON, 'parse');
    try {
      const { most, result } = await mostPerTurn(() => reader.read(body, 'utf-8'), () => parse.mock.calls.length);
      expect(result).toEqual(push);
      expect(most).toBeLessThanOrEqual(SLICE);
    } finally {
      parse.mockRestore();
    }
    const small = { machineId: 'm', transactions: transactions(3) };
    expect(await reader.read(bytesOf(JSON.stringify(small)), 'utf-8')).toEqual(small);
  }, 60_000);

  it.each([
    ['malformed JSON', '{"machineId": "m", "transactions": [', { status: 400, type: 'entity.parse.failed' }],
    ['too deep nesting', `{"machineId": "m", "transactions": [${'['.repeat(200)}${']'.repeat(200)}]}`, { type: 'entity.too.deep' }],
    ['a wrong shape', '{"machineId": 7, "transactions": []}', { status: 400, message: expect.stringMatching(/^Invalid request body\.machineId: /) }],
  ])('refuses %s alike at either size', async (_case, text, refusal) => {
    for (const bytes of [bytesOf(text), large(text)]) await expect(reader.read(bytes, 'utf-8')).rejects.toMatchObject(refusal);
  }, 60_000);

  it('takes an empty body as an empty object, whose shape the route refuses', async () => {
    await expect(reader.read(Buffer.alloc(0), 'utf-8')).rejects.toMatchObject({ status: 400, message: expect.stringMatching(/body\.machineId/) });
  });
});
