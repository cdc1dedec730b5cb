import { generateId, generateInternalId } from './ids';
import { teamId } from '../index';
import { assignHash, hashObject, hashString } from './object-hash';
import { createTransactionRecord, numberString } from '../transactions/transaction';
import { ADD_MATCHES, ADD_ROUND, UPDATE_MATCH, UPDATE_STANDINGS } from '../changes/changes';
import { mergeRecord } from '../changes/partial-record';

describe('ids', () => {
  it('generateId gives "pel:" and 13 letters or digits, different each time', () => {
    const ids = Array.from({ length: 2000 }, generateId);
    for (const id of ids) expect(id).toMatch(/^pel:[0-9A-Za-z]{13}$/);
    expect(new Set(ids).size).toBe(ids.length);
  });

  it('draws every one of the 62 characters', () => {
    const seen = new Set(Array.from({ length: 500 }, () => generateId().slice(4)).join(''));
    expect(seen.size).toBe(62);
  });

  it('transaction internal ids are 21 url-safe characters', () => {
    for (let i = 0; i < 200; i++) expect(generateInternalId()).toMatch(/^[A-Za-z0-9_-]{21}$/);
  });
});

describe('teamId', () => {
  it.each([
    [['b7', 'a2'], 'a2_b7'],
    [['a2', 'b7'], 'a2_b7'],
    [['p2', null], '<null>_p2'],
    [['Zed', 'ann'], 'Zed_ann'],
    ['p1', 'p1'],
  ] as const)('teamId(%j) is %s', (members, id) => {
    expect(teamId(members as never)).toBe(id);
  });
});

describe('ObjectHash', () => {
  it.each([
    ['', 'da39a3ee5e6b4b0d3255bfef95601890afd80709'],
    ['abc', 'a9993e364706816aba3e25717850c26c9cd0d89d'],
    // characters up to U+00FF are digested as single bytes, not as UTF-8
    ['{"name":"Jürgen Müller"}', '782272b9512023b15e4eda008a0e6b88432b6c04'],
    // above U+00FF the UTF-8 bytes are digested
    ['{"name":"Łukasz"}', 'feba63c52c86118d49d7f7e9ed40540373c1c478'],
  ])('hashString(%j)', (text, digest) => {
    expect(hashString(text)).toBe(digest);
  });

  it('leaves the own hash and members without a value out of the JSON text', () => {
    expect(hashObject({ a: 1, hash: 'x' })).toBe(hashString('{"a":1}'));
    expect(hashObject({ a: 1, gone: undefined })).toBe('9f89c740ceb46d7418c924a78ac57941d5e96520');
    expect(hashObject({ b: 2, a: 1 })).not.toBe(hashObject({ a: 1, b: 2 }));
    expect(hashObject({ a: 1 }, () => 'abc')).toBe('a9993e364706816aba3e25717850c26c9cd0d89d');
  });

  it('assignHash keeps a former hash out and nested hashes in', () => {
    const inner = assignHash({ x: 1 });
    const outer = { inner, hash: 'stale' };
    expect(assignHash(outer)).toBe(outer);
    expect(outer.hash).toBe(hashString(`{"inner":{"x":1,"hash":"${inner.hash}"}}`));
  });
});

describe('transactions and change records', () => {
  it('the first transaction is number 0 based on nothing, named after its first change', () => {
    const round = ADD_ROUND.create({} as never);
    const t = createTransactionRecord('pel:T', 5, [round, ADD_MATCHES.create([])]);
    expect(t).toMatchObject({
      number: 0,
      basedOn: null,
      name: 'ADD_ROUND',
      format: 2,
      timestamp: 5,
    });
    expect(t._id).toBe(`pel:T:0000000000:${t.internalId}`);
    const next = createTransactionRecord('pel:T', 6, [round], 'SAVE', 11, 'prev');
    expect(next).toMatchObject({ number: 12, basedOn: 'prev', name: 'SAVE' });
    expect(next._id).toBe(`pel:T:0000000012:${next.internalId}`);
    expect(numberString(12345678901)).toBe('12345678901');
  });

  it('kinds are recognised by their name alone; standings kinds are transient', () => {
    expect(UPDATE_MATCH.check({ change: 'UPDATE_MATCH' })).toBe(true);
    expect(UPDATE_MATCH.check({ change: 'ADD_MATCHES' })).toBe(false);
    expect(UPDATE_STANDINGS.create([])).toEqual({
      change: 'UPDATE_STANDINGS',
      transient: true,
      standings: [],
    });
  });

  it('merging replaces named members, removes null ones and ignores a received __proto__', () => {
    const stored = { _id: 'm', a: 1, b: 2 };
    const merged = mergeRecord(
      stored,
      JSON.parse('{"a":3,"b":null,"__proto__":{"polluted":true}}'),
    );
    expect(merged).toEqual({ _id: 'm', a: 3 });
    expect(Object.getPrototypeOf(merged)).toBe(Object.prototype);
    expect(stored).toEqual({ _id: 'm', a: 1, b: 2 });
  });

  it('a removal in a partial survives JSON as null', () => {
    const change = UPDATE_MATCH.create('m1', {
      points: undefined,
      winner: undefined,
      state: 'open',
    });
    expect(JSON.parse(JSON.stringify(change))).toEqual({
      change: 'UPDATE_MATCH',
      matchId: 'm1',
      match: { points: null, winner: null, state: 'open' },
    });
  });
});
