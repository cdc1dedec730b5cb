import { describe, expect, it } from 'vitest';

import { letterBlocks } from './letter-blocks';

const blocksOf = (names: string[]) =>
  letterBlocks(names.map((name) => ({ name, colorClass: '' }))).map((block) => [block.letter, block.teams.map((team) => team.name)]);

describe('registration list letter blocks', () => {
  it.each([
    ['an initial with or without its accent', ['Erik', 'Émile', 'Eduard'], [['E', ['Eduard', 'Émile', 'Erik']]]],
    ['an initial in either case', ['bob', 'Anna', 'Bert', 'émile'], [['A', ['Anna']], ['B', ['Bert', 'bob']], ['É', ['émile']]]],
    ['other letters', ['Zoe', 'Otto', 'Anna', 'Olga'], [['A', ['Anna']], ['O', ['Olga', 'Otto']], ['Z', ['Zoe']]]],
  ])('one block per letter: %s', (_case, names, blocks) => {
    expect(blocksOf(names)).toEqual(blocks);
  });
});
