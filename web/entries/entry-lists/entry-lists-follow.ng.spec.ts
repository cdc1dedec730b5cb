import { TestBed } from '@angular/core/testing';

import { checkInTournament, namedPlayer, settle } from '../testing/entries-test-bed';
import { EntryListItemComponent } from './entry-list-item.component';
import { PreRegistrationEntryListComponent } from './pre-registration-entry-list.component';

describe('the entry lists follow their disciplines', () => {
  it('a discipline tag shows the new short name once the discipline is renamed', async () => {
    const t = await checkInTournament({ entryIds: ['ann'] });
    const fixture = TestBed.createComponent(EntryListItemComponent);
    fixture.componentRef.setInput('entryId', 'ann');
    fixture.componentRef.setInput('index', 0);
    await settle(fixture);
    const tags = () => [...(fixture.nativeElement as HTMLElement).querySelectorAll('app-discipline-tag-list .tag')].map((tag) => tag.textContent?.trim());
    expect(tags()).toEqual(['[S]']);

    await t.manager.updateDiscipline(t.discipline._id, { shortName: 'SG', name: 'Singles Open' });
    await settle(fixture);
    expect(tags()).toEqual(['[SG]']);
  });

  it('the waitlist moves when the limit of the open tab is changed', async () => {
    const t = await checkInTournament();
    await t.manager.updateDiscipline(t.discipline._id, { preRegistrationLimit: 2 });
    for (const id of ['ann', 'ben', 'cem']) await t.manager.addPreRegistration([namedPlayer(id)], t.discipline._id);
    const fixture = TestBed.createComponent(PreRegistrationEntryListComponent);
    await settle(fixture);
    const waitlisted = () => (fixture.nativeElement as HTMLElement).querySelectorAll('app-check-in-entry-list-item.waitlist').length;
    expect(waitlisted()).toBe(1);

    await t.manager.updateDiscipline(t.discipline._id, { preRegistrationLimit: 3 });
    await settle(fixture);
    expect(waitlisted()).toBe(0);
    await t.manager.updateDiscipline(t.discipline._id, { preRegistrationLimit: 1 });
    await settle(fixture);
    expect(waitlisted()).toBe(2);
  });
});
