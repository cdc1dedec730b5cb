import type { EntryId } from '../core';

export interface DutchEntry {
  blockIndex: number;
  rankInBlock: number;
  blockSize: number;
  position: number;
}

/** Score groups of a pool: each group's top half is meant to meet its bottom half. */
export interface DutchModel {
  entries: Map<EntryId, DutchEntry>;
  poolSize: number;
}

export type NumberOf = ReadonlyMap<EntryId, number>;

/**
 * Sorts the pool by half points (best first, then standings position) and cuts it into blocks of equal
 * score. A block with an odd count takes the best entry of the next non-empty block.
 */
export function buildDutchModel(pool: readonly EntryId[], hp: NumberOf, pos: NumberOf): DutchModel {
  const sorted = [...pool].sort(
    (a, b) => valueOf(hp, b) - valueOf(hp, a) || valueOf(pos, a) - valueOf(pos, b),
  );
  const blocks: EntryId[][] = [];
  for (const id of sorted) {
    const last = blocks[blocks.length - 1];
    if (last && valueOf(hp, last[0] as EntryId) === valueOf(hp, id)) last.push(id);
    else blocks.push([id]);
  }
  for (let b = 0; b < blocks.length; b++) {
    const block = blocks[b] as EntryId[];
    if (block.length % 2 === 0) continue;
    const donor = blocks.slice(b + 1).find((next) => next.length > 0);
    if (!donor) break;
    block.push(donor.shift() as EntryId);
  }
  const entries = new Map<EntryId, DutchEntry>();
  blocks
    .filter((block) => block.length > 0)
    .forEach((block, blockIndex) =>
      block.forEach((id, rankInBlock) =>
        entries.set(id, {
          blockIndex,
          rankInBlock,
          blockSize: block.length,
          position: valueOf(pos, id),
        }),
      ),
    );
  return { entries, poolSize: pool.length };
}

/** How far a pair is from the top-half-against-bottom-half ideal of the Dutch system. */
export function dutchDev(model: DutchModel, a: EntryId, b: EntryId): number {
  const ea = model.entries.get(a);
  const eb = model.entries.get(b);
  if (!ea || !eb) throw new Error('dutchDev: entry is not part of the model pool');
  return dutchDeviation(ea, eb, model.poolSize);
}

export function dutchDeviation(a: DutchEntry, b: DutchEntry, poolSize: number): number {
  if (a.blockIndex === b.blockIndex) {
    return Math.abs(Math.abs(a.rankInBlock - b.rankInBlock) - Math.floor(a.blockSize / 2));
  }
  return poolSize + Math.abs(a.position - b.position);
}

export function valueOf(numbers: NumberOf, id: EntryId): number {
  const value = numbers.get(id);
  if (value === undefined) throw new Error('No value for entry ' + id);
  return value;
}
