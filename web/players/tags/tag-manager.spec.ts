import { TagManager } from './tag-manager';
import type { Tag } from './tag';

const tag = (id: string, name: string, color: string): Tag => ({ _id: id, name, color });

describe('TagManager', () => {
  it('hands out the nine colours in their order and starts again with the tenth tag', () => {
    const tags = new TagManager();
    const colors = Array.from({ length: 10 }, (_, index) => tags.newTag(`tag ${index}`).color);
    expect(colors).toEqual(['lila', 'turquise', 'red', 'petrol', 'orange', 'green', 'blue', 'grey', 'yellow', 'lila']);
  });

  it('counts colours per tag, not per player', () => {
    const tags = new TagManager();
    const vip = tag('pel:1', 'vip', 'lila');
    tags.collectTags(Array.from({ length: 10 }, () => ({ tags: [vip] })), true);
    expect(tags.allTags()).toEqual([vip]);
    expect(tags.newTag('new').color).toBe('turquise');
  });

  it('newTag returns a registered tag whose name differs only by blanks and capitals', () => {
    const tags = new TagManager();
    const first = tags.newTag('  Youth ');
    expect(first.name).toBe('youth');
    expect(tags.newTag('YOUTH')).toBe(first);
    expect(tags.allTags()).toHaveLength(1);
  });

  it('removing a tag from its last player drops it and frees its colour', () => {
    const tags = new TagManager();
    const vip = tags.newTag('vip');
    tags.addTag(vip._id);
    tags.removeTag(vip._id);
    expect(tags.allTags()).toEqual([vip]);
    tags.removeTag(vip._id);
    expect(tags.allTags()).toEqual([]);
    expect(tags.newTag('next').color).toBe('lila');
  });

  it('a stored colour outside the table is counted but only chosen once every table colour is used more', () => {
    const tags = new TagManager();
    tags.collectTags([{ tags: [tag('pel:x', 'odd', 'pink')] }], true);
    expect(tags.allTags()).toHaveLength(1);
    const colors = Array.from({ length: 9 }, (_, index) => tags.newTag(`t${index}`).color);
    expect(colors).not.toContain('pink');
    expect(tags.newTag('after').color).toBe('lila');
  });

  it('unknown ids: addTag fails with "Tag not found", removeTag only warns', () => {
    const tags = new TagManager();
    expect(() => tags.addTag('pel:none')).toThrow('Tag not found');
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    tags.removeTag('pel:none');
    expect(warn).toHaveBeenCalledWith('Tag not found', 'pel:none');
    warn.mockRestore();
  });

  it('collectTags with reset restarts from the given players; importTag registers a foreign tag once', () => {
    const tags = new TagManager();
    tags.newTag('gone');
    const kept = tag('pel:k', 'kept', 'red');
    tags.collectTags([{ tags: [kept] }, {}], true);
    expect(tags.allTags()).toEqual([kept]);
    const imported = tag('pel:i', 'imported', 'lila');
    tags.importTag(imported);
    tags.importTag(imported);
    expect(tags.allTags()).toEqual([kept, imported]);
    expect(tags.getNextColor()).toBe('turquise');
  });
});
