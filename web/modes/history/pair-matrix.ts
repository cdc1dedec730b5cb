import type { EntryId } from '../core';

/**
 * Symmetric counts over a fixed set of ids, the diagonal included. Counts of meetings stay far below
 * 65,535, so two bytes a cell keep the matrix of a 1,000-entry field at 2 MB, built anew for every draw;
 * a matrix nothing is counted in (partners in a field of singles) allocates none.
 */
export class PairMatrix {
  private index = new Map<EntryId, number>();
  private ids: EntryId[] = [];
  /** Empty until a count is set or a row is read. */
  private cells = new Uint16Array(0);

  constructor(ids: readonly EntryId[] = []) {
    this.clear(ids);
  }

  clear(ids: readonly EntryId[]): void {
    this.ids = [...new Set(ids)];
    this.index = new Map(this.ids.map((id, i) => [id, i]));
    this.cells = new Uint16Array(0);
  }

  exists(a: EntryId, b: EntryId): boolean {
    return this.index.has(a) && this.index.has(b);
  }

  increment(a: EntryId, b: EntryId): void {
    this.set(a, b, this.get(a, b) + 1);
  }

  set(a: EntryId, b: EntryId, value: number): void {
    const i = this.position(a);
    const j = this.position(b);
    const n = this.ids.length;
    const cells = this.allocated();
    cells[i * n + j] = value;
    cells[j * n + i] = value;
  }

  get(a: EntryId, b: EntryId): number {
    return this.cells[this.position(a) * this.ids.length + this.position(b)] ?? 0;
  }

  /** a's counts in the order of the set, as a view on the matrix (no copy); empty for an id outside it. */
  getRow(a: EntryId): Uint16Array {
    const i = this.index.get(a);
    const n = this.ids.length;
    return i === undefined ? new Uint16Array(0) : this.allocated().subarray(i * n, (i + 1) * n);
  }

  private allocated(): Uint16Array {
    const size = this.ids.length * this.ids.length;
    if (this.cells.length !== size) this.cells = new Uint16Array(size);
    return this.cells;
  }

  private position(id: EntryId): number {
    const i = this.index.get(id);
    if (i === undefined) throw new Error('Entry ' + id + ' is not in the matrix');
    return i;
  }
}
