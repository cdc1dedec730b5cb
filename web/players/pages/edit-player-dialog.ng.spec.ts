import { TestBed } from '@angular/core/testing';
import { MAT_DIALOG_DATA, MatDialog, MatDialogRef } from '@angular/material/dialog';
import { of } from 'rxjs';
import { provideTranslateService } from '@ngx-translate/core';

import { LocalDBPlayer } from '../records/local-db-player';
import { TAG_MANAGER } from '../player-db-tokens';
import { TagManager } from '../tags/tag-manager';
import { EditPlayerDialogComponent, type EditPlayerDialogData } from './edit-player-dialog.component';

const SETTINGS = { useExternalDatabase: false, usePlayerRating: true, useMemberStatus: true, useMemberId: true, tableColumns: [] };

async function open(player: LocalDBPlayer, { confirmDelete = false } = {}) {
  const closed: unknown[] = [];
  const confirmations: unknown[] = [];
  // The confirmation dialog answers as the user would; the real one is tested with the kit.
  const confirmationDialog = { open: (_component: unknown, config: { data: unknown }) => (confirmations.push(config.data), { afterClosed: () => of(confirmDelete) }) };
  const tags = new TagManager();
  const data: EditPlayerDialogData = { player, settings: SETTINGS, isNew: false };
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService(),
      { provide: MAT_DIALOG_DATA, useValue: data },
      { provide: MatDialogRef, useValue: { close: (result: unknown) => closed.push(result) } },
      { provide: TAG_MANAGER, useValue: tags },
      { provide: MatDialog, useValue: confirmationDialog },
    ],
  });
  const fixture = TestBed.createComponent(EditPlayerDialogComponent);
  fixture.detectChanges();
  await fixture.whenStable();
  const element = fixture.nativeElement as HTMLElement;
  const field = <T extends HTMLElement>(name: string) => element.querySelector<T>(`[data-test="${name}"]`)!;
  const set = async (name: string, value: string) => {
    const input = field<HTMLInputElement>(name);
    input.value = value;
    input.dispatchEvent(new Event('input'));
    fixture.detectChanges();
    await fixture.whenStable();
  };
  const click = async (name: string) => {
    field(name).click();
    fixture.detectChanges();
    await fixture.whenStable();
  };
  return { fixture, field, set, click, closed, tags, confirmations };
}

describe('EditPlayerDialogComponent', () => {
  it('saving with cleared fields hands back the record with those fields removed', async () => {
    const stored = { ...LocalDBPlayer.withoutRef('petanque-player-A'), firstName: 'Ada', lastName: 'Lovelace', nickName: 'Countess', comment: 'keen', member: true, rating: 4 };
    const { set, click, closed, field } = await open(stored);
    await set('nick-name', '');
    await set('comment', '');
    await click('member');
    const rating = field<HTMLSelectElement>('rating');
    rating.selectedIndex = 0;
    rating.dispatchEvent(new Event('change'));
    await click('save');
    expect(closed).toHaveLength(1);
    const saved = closed[0] as Record<string, unknown>;
    expect(saved).toMatchObject({ _id: 'petanque-player-A', firstName: 'Ada', lastName: 'Lovelace' });
    for (const cleared of ['nickName', 'comment', 'member', 'rating']) expect(saved[cleared]).toBeUndefined();
  });

  it('a typed tag is added on Enter and registered when the player is saved; a player without a name cannot be saved', async () => {
    const { set, click, closed, field, fixture, tags } = await open({ ...LocalDBPlayer.withoutRef('petanque-player-B'), lastName: 'Berg' });
    await set('tag-input', 'Youth');
    field('tag-input').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' }));
    fixture.detectChanges();
    expect(fixture.nativeElement.querySelectorAll('[data-test="tag"]')).toHaveLength(1);
    expect(tags.allTags()).toEqual([]);
    await click('save');
    expect((closed[0] as LocalDBPlayer).tags.map((tag) => tag.name)).toEqual(['Youth']);
    expect(tags.allTags().map((tag) => tag.name)).toEqual(['Youth']);

    await set('last-name', '');
    expect(field<HTMLButtonElement>('save').disabled).toBe(true);
  });

  it.each([
    { answer: true, result: ['<delete>'] },
    { answer: false, result: [] },
  ])('delete asks first; confirmed $answer closes with $result', async ({ answer, result }) => {
    const { click, closed, confirmations } = await open({ ...LocalDBPlayer.withoutRef('petanque-player-C'), firstName: 'Cleo', lastName: 'Dur' }, { confirmDelete: answer });
    await click('delete');
    expect(confirmations).toEqual([expect.objectContaining({ headline: 'PLAYER_DB-DELETE_PLAYER_DIALOG_HEADLINE', headlineParams: { name: 'Cleo Dur' } })]);
    expect(closed).toEqual(result);
  });
});
