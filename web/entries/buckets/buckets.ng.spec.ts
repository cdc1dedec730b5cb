import { TestBed } from '@angular/core/testing';

import { checkInTournament } from '../testing/entries-test-bed';
import { CheckInBucketBadgesComponent } from './bucket-badges.component';
import { CheckInBucketLegendComponent } from './bucket-legend.component';

const bucketCategories = [
  {
    categoryId: 'snake_draw_bucket',
    buckets: [
      { bucketId: 'sdb_1', name: 'Seeded', code: 'S', color: 'yellow' },
      { bucketId: 'sdb_2', name: 'Open', code: 'O', color: 'blue' },
    ],
  },
  { categoryId: 'level', buckets: [{ bucketId: 'pro', name: 'Pro', code: 'P', color: 'red' }] },
];

async function settle(fixture: { whenStable(): Promise<unknown>; detectChanges(): void }) {
  for (let i = 0; i < 3; i++) {
    await new Promise((resolve) => setTimeout(resolve, 20));
    fixture.detectChanges();
    await fixture.whenStable();
  }
}

const overlay = () => document.querySelector<HTMLElement>('.cdk-overlay-container .entries-popover');

describe('bucket badges and legend', () => {
  async function setUp() {
    const t = await checkInTournament({ mode: 'snake_draw', options: { bucketCategories }, entryIds: ['ann', 'ben', 'cem'] });
    await t.manager.updateEntryBuckets('ben', t.discipline._id, [{ categoryId: 'level', bucketId: 'pro' }, { categoryId: 'snake_draw_bucket', bucketId: 'sdb_1' }]);
    await t.manager.updateEntryBuckets('cem', t.discipline._id, [{ categoryId: 'snake_draw_bucket', bucketId: 'sdb_1' }]);
    const stage = t.reader.stageById(t.stage._id);
    return { ...t, stage };
  }

  afterEach(() => overlay()?.remove());

  it('moves an entry into another bucket from its badge and keeps the other category', async () => {
    const t = await setUp();
    const fixture = TestBed.createComponent(CheckInBucketBadgesComponent);
    fixture.componentRef.setInput('entryId', 'ben');
    fixture.componentRef.setInput('disciplineId', t.discipline._id);
    fixture.componentRef.setInput('stage', t.stage);
    await settle(fixture);
    const badges = () => [...fixture.nativeElement.querySelectorAll('.group pel-bucket-badge')].map((b: Element) => b.textContent?.trim());
    expect(badges()).toEqual(['S', 'P']);

    fixture.nativeElement.querySelector('.badge').click();
    await settle(fixture);
    expect(overlay()?.querySelector('.headline')?.textContent).toContain('CHECK_IN-MENU-CHANGE_CATEGORY');
    const choices = [...overlay()!.querySelectorAll<HTMLButtonElement>('.choice')];
    expect(choices.map((c) => c.textContent?.trim())).toEqual(['S Seeded', 'O Open', '– COMMON-NOT_SET']);
    expect(choices[2]!.classList.contains('selected')).toBe(false);

    choices[1]!.click();
    await settle(fixture);
    expect(overlay()).toBeNull();
    const stored = t.reader.directAssignmentByEntryIdAndDiscipline(t.tournamentId, 'ben', t.discipline._id)?.entryMeta?.bucketAssignments;
    expect(stored).toEqual([{ categoryId: 'level', bucketId: 'pro' }, { categoryId: 'snake_draw_bucket', bucketId: 'sdb_2' }]);
    expect(badges()).toEqual(['O', 'P']);

    // "Not Set" removes only that category.
    fixture.nativeElement.querySelectorAll('.badge')[1].click();
    await settle(fixture);
    overlay()!.querySelector<HTMLButtonElement>('.not-set')!.click();
    await settle(fixture);
    expect(t.reader.directAssignmentByEntryIdAndDiscipline(t.tournamentId, 'ben', t.discipline._id)?.entryMeta?.bucketAssignments).toEqual([
      { categoryId: 'snake_draw_bucket', bucketId: 'sdb_2' },
    ]);
    expect(badges()).toEqual(['O', '–']);
  });

  it('a backdrop click closes the menu without a change', async () => {
    const t = await setUp();
    const fixture = TestBed.createComponent(CheckInBucketBadgesComponent);
    fixture.componentRef.setInput('entryId', 'ann');
    fixture.componentRef.setInput('disciplineId', t.discipline._id);
    fixture.componentRef.setInput('stage', t.stage);
    await settle(fixture);
    fixture.nativeElement.querySelector('.badge').click();
    await settle(fixture);
    expect(overlay()!.querySelector('.not-set')!.classList.contains('selected')).toBe(true);
    document.querySelector<HTMLElement>('.cdk-overlay-backdrop')!.click();
    await settle(fixture);
    expect(overlay()).toBeNull();
    expect(t.reader.directAssignmentByEntryIdAndDiscipline(t.tournamentId, 'ann', t.discipline._id)?.entryMeta?.bucketAssignments ?? []).toEqual([]);
  });

  it('the legend counts the entries per bucket and follows changes', async () => {
    const t = await setUp();
    const fixture = TestBed.createComponent(CheckInBucketLegendComponent);
    fixture.componentRef.setInput('disciplineId', t.discipline._id);
    fixture.componentRef.setInput('stage', t.stage);
    await settle(fixture);
    const columns = () =>
      [...fixture.nativeElement.querySelectorAll('.column')].map((column: Element) =>
        [...column.querySelectorAll('.row')].map((row) => [...row.children].map((cell) => cell.textContent!.trim()).join(' ')),
      );
    expect(columns()).toEqual([
      ['S Seeded 2', 'O Open 0', '– COMMON-NOT_SET 1'],
      ['P Pro 1', '– COMMON-NOT_SET 2'],
    ]);
    await t.manager.updateEntryBuckets('ann', t.discipline._id, [{ categoryId: 'snake_draw_bucket', bucketId: 'sdb_2' }]);
    await settle(fixture);
    expect(columns()[0]).toEqual(['S Seeded 2', 'O Open 1', '– COMMON-NOT_SET 0']);
  });
});
