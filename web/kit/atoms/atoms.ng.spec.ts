import { Component, input, type Type } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideTranslateService, TranslateService } from '@ngx-translate/core';
import { BehaviorSubject, of } from 'rxjs';

import { AppConfigService } from '../../shell/config';
import type { Discipline, Entry, SetScore } from '../../store/records/entities';
import type { FullEntry } from '../../store/entry-names/entry-name-service';
import { ATOM_ENTRY_NAMES, ATOM_STREAMS, ENTRY_NAME_COMPONENT } from './atom-sources';
import { CircleModeIconComponent } from './circle-mode-icon.component';
import { DisciplineNameComponent } from './discipline-name.component';
import { EntryNamePlaceholderComponent } from './entry-name-placeholder.component';
import { EntryNameComponent } from './entry-name.component';
import { HiddenDevContainerComponent } from './hidden-dev-container.component';
import { MatchResultComponent } from './match-result.component';
import { RoundNameComponent } from './round-name.component';
import { StateTagComponent } from './state-tag.component';

function render<T>(component: Type<T>, inputs: Record<string, unknown>, providers: unknown[] = []) {
  TestBed.configureTestingModule({ providers: [provideTranslateService(), ...(providers as never[])] });
  const fixture = TestBed.createComponent(component);
  for (const [name, value] of Object.entries(inputs)) fixture.componentRef.setInput(name, value);
  fixture.detectChanges();
  const element = fixture.nativeElement as HTMLElement;
  return { fixture, element, text: () => element.textContent!.replace(/\s+/g, ' ').trim() };
}

afterEach(() => TestBed.resetTestingModule());

describe('StateTagComponent', () => {
  it.each([
    ['finished', 'state-muted'],
    ['cancelled', 'state-muted'],
    ['planned', 'state-red'],
    ['check-in', 'state-petrol'],
    ['running', 'state-green'],
  ])('shows %s translated with the class %s', (state, colorClass) => {
    const { element, text } = render(StateTagComponent, { state });
    expect(text()).toBe('COMMON-TOURNAMENT_STATE-' + state);
    expect(element.querySelector('.pel-state-tag')!.classList).toContain(colorClass);
  });
});

describe('CircleModeIconComponent', () => {
  const appConfig = {
    getModeConfig: (mode: string) =>
      mode === 'swiss_system' ? { name: mode, icon: 'shared-assets/img/modes/swiss.svg', color: 'modi-blue' } : undefined,
  };

  it('shows nothing for a mode the edition does not offer', () => {
    const { element } = render(CircleModeIconComponent, { modeName: 'whist', size: 40 }, [{ provide: AppConfigService, useValue: appConfig }]);
    expect(element.children.length).toBe(0);
  });

  it('draws the white icon inside the padding and border', () => {
    const { element } = render(CircleModeIconComponent, { modeName: 'swiss_system', size: 40, borderSize: 2 }, [
      { provide: AppConfigService, useValue: appConfig },
    ]);
    const circle = element.querySelector<HTMLElement>('.pel-circle-mode-icon')!;
    expect(circle.classList).toContain('bg-modi-blue');
    expect(circle.style.width).toBe('40px');
    const icon = element.querySelector<HTMLElement>('pel-mode-icon')!;
    // padding round(40 * 0.1) = 4: 40 - 8 - 4
    expect([icon.style.width, icon.style.top, icon.style.left]).toEqual(['28px', '4px', '4px']);
    expect(icon.querySelector('use')!.getAttribute('href')).toBe('shared-assets/img/modes/swiss.svg#icon');
  });
});

describe('HiddenDevContainerComponent', () => {
  @Component({ imports: [HiddenDevContainerComponent], template: `<pel-hidden-dev-container><b>dev</b></pel-hidden-dev-container>` })
  class Host {}

  it('shows while Alt or "d" is held and hides on any release', () => {
    const { fixture, text } = render(Host, {});
    const press = (type: string, init: KeyboardEventInit) => {
      window.dispatchEvent(new KeyboardEvent(type, init));
      fixture.detectChanges();
    };
    expect(text()).toBe('');
    press('keydown', { key: 'x' });
    expect(text()).toBe('');
    press('keydown', { key: 'Alt', altKey: true });
    expect(text()).toBe('dev');
    press('keyup', { key: 'x', altKey: true });
    expect(text()).toBe('');
    press('keydown', { key: 'd' });
    expect(text()).toBe('dev');
  });
});

describe('DisciplineNameComponent', () => {
  it('follows the discipline and is empty until it is known', () => {
    const discipline = new BehaviorSubject<Discipline | undefined>(undefined);
    const streams = { disciplineById: vi.fn(() => discipline.pipe((source) => source as never)) };
    const { fixture, text } = render(DisciplineNameComponent, { disciplineId: 'd1' }, [{ provide: ATOM_STREAMS, useValue: streams }]);
    expect(text()).toBe('');
    discipline.next({ name: 'Open', shortName: 'D1' } as Discipline);
    fixture.detectChanges();
    expect(text()).toBe('[D1] Open');
    expect(streams.disciplineById).toHaveBeenCalledWith('d1');
  });
});

describe('RoundNameComponent', () => {
  it('translates the round-name key and follows a language switch', async () => {
    const { fixture, text } = render(RoundNameComponent, { round: { index: 3, name: 'FINALS', nameParams: { denominator: 4 } } });
    const translate = TestBed.inject(TranslateService);
    translate.setTranslation('en', { FINALS: '1/{{denominator}} Finals' });
    translate.setTranslation('de', { FINALS: '1/{{denominator}} Finale' });
    translate.use('en');
    fixture.detectChanges();
    expect(text()).toBe('1/4 Finals');
    translate.use('de');
    fixture.detectChanges();
    expect(text()).toBe('1/4 Finale');
  });
});

describe('EntryNameComponent', () => {
  const player = (name: string, mark: Partial<Entry> = {}) => ({ _id: name, type: 'player', ...mark }) as unknown as Entry;
  function renderNames(entries: (FullEntry | undefined)[], inputs: Record<string, unknown> = {}) {
    const names = { getEntriesFromIds: vi.fn(() => of(entries)) };
    const rendered = render(EntryNameComponent, { entryId: ['a', 'b'], ...inputs }, [{ provide: ATOM_ENTRY_NAMES, useValue: names }]);
    const spans = () => [...rendered.element.querySelectorAll('span')].map((span) => [span.className, span.textContent!.trim()]);
    return { ...rendered, spans, names };
  }

  it('shows "??" for an entry without a name and separates entries', () => {
    const { spans, names } = renderNames([{ data: player('a'), names: [''] }, { data: player('b'), names: ['Bea'] }]);
    expect(names.getEntriesFromIds).toHaveBeenCalledWith(['a', 'b']);
    expect(spans()).toEqual([
      ['name', '??'],
      ['separator', '/'],
      ['name', 'Bea'],
    ]);
  });

  it('stacks a team vertically without separators, each member in its own public colour', () => {
    const team: FullEntry = {
      data: { _id: 't', type: 'team' } as unknown as Entry,
      names: ['Ann', 'Bob'],
      players: [player('ann', { color: 'red', colorPublic: true, colorGlow: true }), player('bob', { color: 'blue' })],
    };
    const { spans, element } = renderNames([team], { vertical: true });
    expect(element.classList).toContain('vertical');
    expect(spans()).toEqual([
      ['name highlight-font-red highlight-glow', 'Ann'],
      ['name', 'Bob'],
    ]);
  });

  it("colours every member in the team's own public colour", () => {
    const team: FullEntry = {
      data: { _id: 't', type: 'team', color: 'green', colorPublic: true } as unknown as Entry,
      names: ['Ann', 'Bob'],
      players: [player('ann', { color: 'red', colorPublic: true }), player('bob')],
    };
    expect(renderNames([team]).spans()).toEqual([
      ['name highlight-font-green', 'Ann'],
      ['separator', '/'],
      ['name highlight-font-green', 'Bob'],
    ]);
  });
});

describe('EntryNamePlaceholderComponent', () => {
  @Component({ selector: 'fake-entry-name', template: `{{ entryId() }}|{{ vertical() }}|{{ align() }}|{{ disciplineId() }}` })
  class FakeEntryName {
    readonly entryId = input<unknown>();
    readonly vertical = input<boolean>();
    readonly align = input<string>();
    readonly entryFeeEnabled = input<boolean>();
    readonly disciplineId = input<string>();
    readonly match = input<unknown>();
  }

  it("renders the window's entry-name component with the inputs unchanged", () => {
    const { text } = render(EntryNamePlaceholderComponent, { entryId: 'e1', vertical: true, align: 'right', disciplineId: 'd1' }, [
      { provide: ENTRY_NAME_COMPONENT, useValue: FakeEntryName },
    ]);
    expect(text()).toBe('e1|true|right|d1');
  });
});

describe('MatchResultComponent', () => {
  const markers = (element: HTMLElement) =>
    ['left', 'right', 'draw'].filter((name) => element.querySelector('.pel-match-result')!.classList.contains(name));

  it.each<[SetScore[][], string, string[]]>([
    [[], '- : -', []],
    [[[[13, 7]]], '13 : 7', ['left']],
    [[[[4, 13]]], '4 : 13', ['right']],
    [[[[5, 5]]], '5 : 5', ['left', 'right', 'draw']],
  ])('%j shows "%s" marked %j', (encounters, shown, marked) => {
    const { element, text } = render(MatchResultComponent, { encounters });
    expect(text()).toBe(shown.replace(/ /g, ''));
    expect(markers(element)).toEqual(marked);
  });
});
