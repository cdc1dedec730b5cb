import type { Tag } from './tag';

/** The tags the suggestions offer: those not named like a selected tag, narrowed by the text. */
export function filterTags(all: readonly Tag[], selected: readonly Tag[], text: string): Tag[] {
  const taken = new Set(selected.map((tag) => tag.name));
  const available = all.filter((tag) => !taken.has(tag.name));
  const query = text.toLowerCase();
  return query ? available.filter((tag) => tag.name.toLowerCase().includes(query)) : [...available];
}
