import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideTranslateService } from '@ngx-translate/core';

import { NO_PARTNER_ID, type SimplePlayer } from '../../kit/search/simple-player';
import { PLAYER_DB_LOADER_SERVICE } from '../../players/player-db-tokens';
import type { DBPlayer } from '../../players/records/db-player';
import type { LocalDBPlayer } from '../../players/records/local-db-player';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { SelectedCheckinPlayersComponent } from './selected-checkin-players.component';

const GNVB = 'playerdb-table_soccer-gnvb';
const anna: LocalDBPlayer = {
  _id: 'l-anna', firstName: 'Anna', lastName: 'Meier', rating: 3.5, member: true, source: 'local', categories: [],
  tags: [{ _id: 't1', name: 'Junior Squad', color: 'green' }], refs: [{ source: GNVB, _id: 'g-anna' }],
};
const annaFederation: DBPlayer = { _id: 'g-anna', source: GNVB, firstName: 'Anna', lastName: 'Meier', categories: [], nationalLicence: 'A' };
const ben: DBPlayer = { _id: 'w-ben', source: 'playerdb-table_soccer-wumd', firstName: 'Ben', lastName: 'Ott', categories: [] };

/** Stands in for the loader of the player databases, which needs the synchronised databases. */
const loaderStandIn = {
  getPlayer: (source: string, id: string) => [anna, annaFederation, ben].find((p) => p.source === source && p._id === id),
  getLocalPlayerByRefs: (refs: { source: string; _id: string }[]) =>
    refs.some((ref) => anna.refs.some((r) => r.source === ref.source && r._id === ref._id)) ? anna : undefined,
  getExternalPlayer: (id: string, source: string) => [annaFederation, ben].find((p) => p.source === source && p._id === id),
};

const simple = (p: { _id: string; firstName?: string; lastName?: string; source?: string }, type: SimplePlayer['type'] = 'player'): SimplePlayer => ({
  _id: p._id, firstName: p.firstName ?? '', lastName: p.lastName ?? '', categories: [], type, ...(p.source ? { source: p.source } : {}),
});

describe('player cards at the desk', () => {
  function render(players: SimplePlayer[], playersPerTeam: number, settings = { usePlayerRating: true, useMemberStatus: true }) {
    TestBed.configureTestingModule({
      providers: [
        provideTranslateService(),
        { provide: PLAYER_DB_LOADER_SERVICE, useValue: loaderStandIn },
        { provide: USER_SETTINGS_SERVICE, useValue: { localPlayerDBSettings: signal(settings) } },
      ],
    });
    const fixture = TestBed.createComponent(SelectedCheckinPlayersComponent);
    fixture.componentRef.setInput('players', players);
    fixture.componentRef.setInput('playersPerTeam', playersPerTeam);
    fixture.detectChanges();
    const cards = [...fixture.nativeElement.querySelectorAll('app-selected-checkin-db-player')] as HTMLElement[];
    const texts = (card: HTMLElement, selector: string) => [...card.querySelectorAll(selector)].map((e) => e.textContent!.trim());
    return { fixture, cards, texts };
  }

  it('a federation player linked to a local one shows rating, federation licence, membership and tags', () => {
    const { cards, texts } = render([simple(annaFederation)], 2);
    const card = cards[0]!;
    expect(texts(card, '.name')).toEqual(['Anna Meier']);
    expect(card.querySelector('pel-star-rating')).not.toBeNull();
    expect(texts(card, '.badges span')).toEqual(['GNVB - A', 'PLAYER_DB-TAG-MEMBER', 'Junior Squad']);
    expect(card.querySelector('.not-local')).toBeNull();
  });

  it('the local settings decide rating and membership', () => {
    const { cards, texts } = render([simple(anna)], 1, { usePlayerRating: false, useMemberStatus: false });
    expect(cards[0]!.querySelector('pel-star-rating')).toBeNull();
    expect(texts(cards[0]!, '.badges span')).toEqual(['GNVB - A', 'Junior Squad']);
  });

  it.each([
    ['a federation player without a local record', simple(ben), ['Ben Ott'], ['WUMD'], true],
    ['a typed name', simple({ _id: 'h1', firstName: 'Cem Kaya' }, 'player_name'), ['Cem Kaya'], [], true],
    ['the no-partner placeholder', simple({ _id: NO_PARTNER_ID }, 'pre-registration-no-partner'), ['COMMON-NO_PARTNER'], [], false],
  ])('%s', (_, player, name, badges, notLocal) => {
    const { cards, texts } = render([player], 1);
    expect(texts(cards[0]!, '.name')).toEqual(name);
    expect(texts(cards[0]!, '.badges span')).toEqual(badges);
    expect(!!cards[0]!.querySelector('.not-local')).toBe(notLocal);
  });

  it('a team short of players ends in the placeholder for the next one', () => {
    const { fixture, cards } = render([simple(anna)], 3);
    expect(cards).toHaveLength(1);
    expect(fixture.nativeElement.querySelector('.placeholder').textContent).toContain('CHECK_IN-PLAYERS_PLACEHOLDER');
    expect(fixture.nativeElement.style.gridTemplateColumns).toBe('repeat(3, minmax(0, 1fr))');
  });
});
