import { TestBed } from '@angular/core/testing';

import { teamId } from '../../modes/core/sides';
import type { Entry, EntryId } from '../../store/records/entities';
import { checkInTournament, namedPlayer, settle } from '../testing/entries-test-bed';
import { EntryListItemComponent, type RemovalRequest } from './entry-list-item.component';

const overlay = () => document.querySelector<HTMLElement>('.cdk-overlay-container .entries-popover');

describe('a row of the check-in list in the overview of all disciplines', () => {
  afterEach(() => overlay()?.remove());

  /** Anna plays the singles and four doubles, each with another partner. */
  async function setUp() {
    const t = await checkInTournament({ entryIds: ['ann'] });
    for (const [i, partner] of ['ben', 'cem', 'dan', 'eva'].entries()) {
      const doubles = await t.manager.addDisciplineWithStage(`Doubles ${i + 1}`, `D${i + 1}`, 'Stage', 'byp', 'swiss', { numPlayersPerTeam: 2 }, {});
      const members = [namedPlayer('ann'), namedPlayer(partner)];
      const team = { _id: teamId(members.map((m) => m._id as EntryId)), type: 'team', players: members.map((m) => m._id) } as Entry;
      await t.manager.addEntriesToDiscipline([...members, team], doubles._id);
    }
    const fixture = TestBed.createComponent(EntryListItemComponent);
    fixture.componentRef.setInput('entryId', 'ann');
    fixture.componentRef.setInput('index', 0);
    const removals: RemovalRequest[] = [];
    fixture.componentInstance.remove.subscribe((request) => removals.push(request));
    await settle(fixture);
    return { fixture, removals };
  }

  it('shows three discipline tags and "+2" for five disciplines', async () => {
    const { fixture } = await setUp();
    const tags = [...fixture.nativeElement.querySelectorAll('app-discipline-tag-list .tag')].map((tag: Element) => tag.textContent?.trim());
    expect(tags).toEqual(['[S]', '[D1]', '[D2]']);
    expect(fixture.nativeElement.querySelector('app-discipline-tag-list .more').textContent.trim()).toBe('+2');
  });

  it('warns of the partners who leave with the player, and removes only on delete', async () => {
    const { fixture, removals } = await setUp();
    fixture.nativeElement.querySelector('pel-icon-button.remove').click();
    await settle(fixture);
    expect([...overlay()!.querySelectorAll('.partners li')].map((line) => line.textContent?.trim())).toEqual([
      '[D1] BEN', '[D2] CEM', '[D3] DAN', '[D4] EVA',
    ]);
    overlay()!.querySelector<HTMLElement>('pel-icon-button.cancel-remove')!.click();
    await settle(fixture);
    expect(overlay()).toBeNull();
    expect(removals).toEqual([]);

    fixture.nativeElement.querySelector('pel-icon-button.remove').click();
    await settle(fixture);
    overlay()!.querySelector<HTMLElement>('pel-icon-button.confirm-remove')!.click();
    await settle(fixture);
    expect(overlay()).toBeNull();
    expect(removals).toEqual([{ entryId: 'ann' }]);
  });

  it('a tag removes the player from its discipline, the "+2" list from any of them', async () => {
    const { fixture, removals } = await setUp();
    fixture.nativeElement.querySelectorAll('app-discipline-tag-list .tag')[1].click();
    await settle(fixture);
    expect(overlay()!.querySelector('.headline')!.textContent).toBe('[D1] ANN / BEN');
    overlay()!.querySelector<HTMLElement>('.action')!.click();
    await settle(fixture);
    expect(overlay()).toBeNull();
    expect(removals).toEqual([{ entryId: teamId(['ann', 'ben'] as EntryId[]), disciplineId: expect.any(String) }]);

    fixture.nativeElement.querySelector('app-discipline-tag-list .more').click();
    await settle(fixture);
    const lines = [...overlay()!.querySelectorAll('.line')];
    // The players of a team registration go below its discipline.
    expect(lines.map((line) => [...line.firstElementChild!.children].map((part) => part.textContent!.trim()).join(' | '))).toEqual([
      '[S] Singles', '[D1] Doubles 1 | ANN / BEN', '[D2] Doubles 2 | ANN / CEM', '[D3] Doubles 3 | ANN / DAN', '[D4] Doubles 4 | ANN / EVA',
    ]);
    lines[4]!.querySelector<HTMLElement>('pel-icon-button')!.click();
    await settle(fixture);
    expect(removals.at(-1)).toEqual({ entryId: teamId(['ann', 'eva'] as EntryId[]), disciplineId: expect.any(String) });
  });
});

