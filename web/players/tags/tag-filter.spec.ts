import { filterTags } from './tag-filter';

const tag = (name: string) => ({ _id: `pel:${name}`, name, color: 'blue' });

describe('tag suggestions', () => {
  const all = [tag('youth'), tag('coach'), tag('senior'), tag('Youth club')];

  it.each([
    { name: 'every available tag for an empty text', text: '', selected: [], offered: ['youth', 'coach', 'senior', 'Youth club'] },
    { name: 'tags containing the text in any letter case', text: 'YOU', selected: [], offered: ['youth', 'Youth club'] },
    { name: 'never a tag named like a selected one', text: '', selected: [{ ...tag('youth'), _id: 'other' }], offered: ['coach', 'senior', 'Youth club'] },
  ])('$name', ({ text, selected, offered }) => {
    expect(filterTags(all, selected, text).map((found) => found.name)).toEqual(offered);
  });
});
