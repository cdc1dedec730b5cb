import { IntermediateTagManager } from './intermediate-tag-manager';
import { TagManager } from './tag-manager';

describe('IntermediateTagManager', () => {
  function setUp() {
    const tags = new TagManager();
    const youth = tags.newTag('youth');
    const senior = tags.newTag('senior');
    tags.collectTags([{ tags: [youth] }, { tags: [senior] }], true);
    return { tags, youth, senior };
  }

  it('keeps every change to itself until saved, then releases, counts and imports in one go', () => {
    const { tags, youth, senior } = setUp();
    const buffer = new IntermediateTagManager(tags, [youth]);
    buffer.removeTag(youth._id);
    buffer.addTag(senior._id);
    const created = buffer.newTag(' Coach');
    expect(created.name).toBe(' Coach');
    expect(buffer.addTag(created._id)).toBe(created);
    expect(tags.allTags().map((tag) => tag.name)).toEqual(['youth', 'senior']);

    buffer.save();
    expect(tags.allTags().map((tag) => tag.name)).toEqual(['senior', ' Coach']);
    // The senior tag is now used twice: releasing it once keeps it.
    tags.removeTag(senior._id);
    expect(tags.allTags().map((tag) => tag.name)).toContain('senior');
  });

  it('reuses only a tag of exactly the typed name; a form that ends as it began changes nothing', () => {
    const { tags, youth } = setUp();
    const buffer = new IntermediateTagManager(tags, [youth]);
    expect(buffer.newTag('youth')).toBe(youth);
    expect(buffer.newTag('Youth')).not.toBe(youth);
    buffer.reset();
    expect(buffer.allTags().map((tag) => tag.name)).toEqual(['youth', 'senior']);
    buffer.save();
    expect(tags.allTags().map((tag) => tag.name)).toEqual(['youth', 'senior']);
    expect(() => buffer.addTag('unknown')).toThrow('Tag not found');
  });
});
