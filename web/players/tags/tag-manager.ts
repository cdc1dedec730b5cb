import { signal } from '@angular/core';

import { generateId } from '../../store/records/ids';
import { TAG_COLORS, type Tag } from './tag';

/** The tags carried by a list of players. */
export interface TaggedPlayer {
  tags?: readonly Tag[];
}

/** A registry of tags with reference counts; the tag input works on one of these. */
export interface TagRegistry {
  readonly allTags: () => readonly Tag[];
  newTag(name: string): Tag;
  addTag(id: string): Tag;
  removeTag(id: string): void;
}

/**
 * The registry of every tag the presented local players carry, how many copies use each tag and
 * how many tags have each colour, so that new tags spread evenly over the colours.
 */
export class TagManager implements TagRegistry {
  private readonly tags = signal<readonly Tag[]>([]);
  readonly allTags = this.tags.asReadonly();
  private references = new Map<string, number>();
  private colorCounts = new Map<string, number>();
  private list: Tag[] = [];

  constructor() {
    this.reset();
  }

  collectTags(players: readonly TaggedPlayer[], reset = false): void {
    if (reset) this.reset();
    for (const player of players) {
      for (const tag of player.tags ?? []) {
        const count = this.references.get(tag._id);
        if (count !== undefined) this.references.set(tag._id, count + 1);
        else this.register(tag);
      }
    }
    this.publish();
  }

  newTag(name: string): Tag {
    const label = name.trim().toLowerCase();
    const present = this.list.find((tag) => tag.name === label);
    if (present) return present;
    const tag: Tag = { _id: generateId(), name: label, color: this.getNextColor() };
    this.register(tag);
    this.publish();
    return tag;
  }

  addTag(id: string): Tag {
    const tag = this.list.find((present) => present._id === id);
    if (!tag) throw new Error('Tag not found');
    this.references.set(id, (this.references.get(id) ?? 0) + 1);
    return tag;
  }

  importTag(tag: Tag): void {
    if (this.list.some((present) => present._id === tag._id)) return;
    this.register(tag);
    this.publish();
  }

  removeTag(id: string): void {
    const tag = this.list.find((present) => present._id === id);
    if (!tag) {
      console.warn('Tag not found', id);
      return;
    }
    const count = (this.references.get(id) ?? 0) - 1;
    if (count > 0) {
      this.references.set(id, count);
      return;
    }
    this.references.delete(id);
    this.list = this.list.filter((present) => present._id !== id);
    this.colorCounts.set(tag.color, (this.colorCounts.get(tag.color) ?? 1) - 1);
    this.publish();
  }

  /** The least used colour; ties go to the earlier one in the colour table. */
  getNextColor(): string {
    let next: string = TAG_COLORS[0];
    let least = Infinity;
    for (const [color, count] of this.colorCounts) {
      if (count < least) {
        next = color;
        least = count;
      }
    }
    return next;
  }

  private reset(): void {
    this.list = [];
    this.references = new Map();
    this.colorCounts = new Map(TAG_COLORS.map((color) => [color, 0]));
  }

  private register(tag: Tag): void {
    this.list.push(tag);
    this.references.set(tag._id, 1);
    this.colorCounts.set(tag.color, (this.colorCounts.get(tag.color) ?? 0) + 1);
  }

  private publish(): void {
    this.tags.set([...this.list]);
  }
}
