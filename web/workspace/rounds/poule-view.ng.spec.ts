import { TestBed } from '@angular/core/testing';

import { startedTournament } from '../testing/workspace-test-bed';
import { PouleViewComponent } from './poule-view.component';

const text = (node: Element) => node.textContent!.replace(/\s+/g, ' ').trim();

/** The poule view of a poules stage of the given entries, started at once, as the discipline page shows it. */
async function pouleView(entries: string[]) {
  const tournament = await startedTournament('poules', entries, { skipGroupCreation: true });
  const fixture = TestBed.createComponent(PouleViewComponent);
  fixture.componentRef.setInput('groupId', tournament.group._id);
  const element = fixture.nativeElement as HTMLElement;
  const settle = async () => {
    await fixture.whenStable();
    fixture.detectChanges();
  };
  await settle();
  /** Per box, top to bottom and left to right: its badges and its sides. */
  const boxes = () =>
    [...element.querySelectorAll<HTMLElement>('.elimination-box')].map((box) => ({
      badges: [...box.querySelectorAll('.badge')].map(text).join('/'),
      sides: [...box.querySelectorAll('.side')].map(text),
    }));
  const headers = () => [...element.querySelectorAll('.header')].map(text);
  return { ...tournament, settle, boxes, headers };
}

/** A whole engine starts per test; a machine under load needs more than the default five seconds. */
const ENGINE_TEST_LIMIT = 30_000;

afterEach(() => TestBed.resetTestingModule());

describe('PouleViewComponent', () => {
  it('shows the losers\' match of a poule of four before its first round is played, and fills it from the results', async () => {
    const { boxes, headers, manager, reader, group, settle } = await pouleView(['a', 'b', 'c', 'd']);
    expect(boxes().map((box) => box.badges)).toEqual(['1', '2', 'W1/W2', 'L1/L2', 'WL/LW']);
    expect(headers()).toContain('POULE_ROUND_LOSERS');

    // Seeded 1 against 4 and 3 against 2; the left side wins both.
    for (const opener of reader.matchesByGroup(group._id).filter((match) => match.state === 'open')) {
      await manager.saveMatchResult(opener._id, [[[7, 3]]], true);
    }
    await settle();
    expect(boxes()[2]!.sides).toEqual(['A', 'C']);
    expect(boxes()[3]!.sides).toEqual(['D', 'B']);
  }, ENGINE_TEST_LIMIT);

  it('draws a poule of three without a losers\' match, its barrage fed by the loser of the second opener', async () => {
    const { boxes, headers } = await pouleView(['a', 'b', 'c']);
    expect(boxes().map((box) => box.badges)).toEqual(['1', '2', '3', 'L3/L2']);
    expect(headers()).not.toContain('POULE_ROUND_LOSERS');
  }, ENGINE_TEST_LIMIT);
});
