import { signal } from '@angular/core';

import { generateId } from '../../store/records/ids';
import type { Tag } from './tag';
import type { TagManager, TagRegistry } from './tag-manager';

/**
 * The player form's tag buffer: choices and new tags stay here until the form is saved, so that
 * closing the form without saving leaves `TagManager` untouched.
 */
export class IntermediateTagManager implements TagRegistry {
  private readonly tags: ReturnType<typeof signal<readonly Tag[]>>;
  readonly allTags: () => readonly Tag[];
  private readonly originalTags: readonly Tag[];
  private currentTags: Tag[];

  constructor(
    private readonly tagManager: TagManager,
    playerTags: readonly Tag[],
  ) {
    this.tags = signal<readonly Tag[]>([...tagManager.allTags()]);
    this.allTags = this.tags.asReadonly();
    this.originalTags = [...playerTags];
    this.currentTags = [...playerTags];
  }

  /** An existing tag of exactly this name, else a new one named as typed. */
  newTag(name: string): Tag {
    const present = this.tags().find((tag) => tag.name === name);
    if (present) return present;
    const tag: Tag = { _id: generateId(), name, color: this.tagManager.getNextColor() };
    this.tags.update((tags) => [...tags, tag]);
    this.currentTags.push(tag);
    return tag;
  }

  addTag(id: string): Tag {
    const tag = this.tags().find((known) => known._id === id);
    if (!tag) throw new Error('Tag not found');
    this.currentTags.push(tag);
    return tag;
  }

  removeTag(id: string): void {
    this.currentTags = this.currentTags.filter((tag) => tag._id !== id);
  }

  /** Hands the changes to `TagManager`: released tags, counted known tags, then imported new ones. */
  save(): void {
    const original = new Set(this.originalTags.map((tag) => tag._id));
    const current = new Set(this.currentTags.map((tag) => tag._id));
    for (const tag of this.originalTags) if (!current.has(tag._id)) this.tagManager.removeTag(tag._id);
    const added = this.currentTags.filter((tag) => !original.has(tag._id));
    const known = (tag: Tag) => this.tagManager.allTags().some((present) => present._id === tag._id);
    const [counted, imported] = [added.filter(known), added.filter((tag) => !known(tag))];
    for (const tag of counted) this.tagManager.addTag(tag._id);
    for (const tag of imported) this.tagManager.importTag(tag);
  }

  reset(): void {
    this.currentTags = [...this.originalTags];
    this.tags.set([...this.tagManager.allTags()]);
  }
}
