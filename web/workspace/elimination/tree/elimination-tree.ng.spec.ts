import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import type { Match } from '../../../store/records/entities';
import type { TournamentReader } from '../../../store/reader/tournament-reader';
import { PAGE_TREE_OPTIONS } from '../../testing/tree-options';
import { startedTournament } from '../../testing/workspace-test-bed';
import type { EliminationTreeOptionsInit } from '../layout';
import { EliminationTreeComponent } from './elimination-tree.component';

const OPTIONS = PAGE_TREE_OPTIONS;

@Component({
  imports: [EliminationTreeComponent],
  template: `<div (click)="outside = outside + 1">
    <pel-elimination-tree [matches]="rounds()" [options]="options()" [quickEntry]="quick()" (matchClicked)="clicked.push($event)" />
  </div>`,
})
class Host {
  readonly rounds = signal<Match[][]>([]);
  readonly options = signal<EliminationTreeOptionsInit>(OPTIONS);
  readonly quick = signal(false);
  readonly clicked: string[] = [];
  outside = 0;
}

function roundsOf(reader: TournamentReader, groupId: string): Match[][] {
  return [...reader.roundsByGroup(groupId)].sort((a, b) => a.order - b.order).map((round) => reader.matchesByRound(round._id));
}

async function bracket(mode: string, entries: string[], options: Partial<EliminationTreeOptionsInit> = {}) {
  const tournament = await startedTournament(mode, entries);
  const fixture = TestBed.createComponent(Host);
  fixture.componentInstance.rounds.set(roundsOf(tournament.reader, tournament.group._id));
  fixture.componentInstance.options.set({ ...OPTIONS, ...options });
  fixture.detectChanges();
  await fixture.whenStable();
  fixture.detectChanges();
  const element = fixture.nativeElement as HTMLElement;
  const boxes = () => [...element.querySelectorAll<HTMLElement>('.elimination-box')];
  const text = (node: Element) => node.textContent!.replace(/\s+/g, ' ').trim();
  return { ...tournament, fixture, element, boxes, text };
}

afterEach(() => TestBed.resetTestingModule());

describe('EliminationTreeComponent', () => {
  it('draws the boxes where the layout puts them, with the labels and the lines in one SVG', async () => {
    const { boxes, element, text, fixture } = await bracket('elimination', ['a', 'b', 'c', 'd']);
    expect(boxes().map((b) => [b.style.left, b.style.top])).toEqual([
      ['32px', '39px'],
      ['32px', '141px'],
      ['361px', '90px'],
    ]);
    expect([...element.querySelectorAll('.tree-label')].map(text)).toEqual(['FINALS-1-2', 'FINALS-1-1']);
    expect(element.querySelectorAll('.lines svg')).toHaveLength(1);
    expect(element.querySelectorAll('.lines path')).toHaveLength(2);
    const canvas = element.querySelector<HTMLElement>('.canvas')!;
    expect([canvas.style.width, canvas.style.height]).toEqual(['641px', '240px']);
    expect(fixture.debugElement.children[0]!.children[0]!.componentInstance.controller.levelCount).toBe(2);
  });

  it('emits clicks of open matches only and never lets a click through', async () => {
    const { boxes, fixture } = await bracket('elimination', ['a', 'b', 'c', 'd']);
    const host = fixture.componentInstance;
    const [semi, , final] = boxes();
    expect(semi!.classList).toContain('clickable');
    semi!.click();
    final!.click();
    expect(host.clicked).toHaveLength(1);
    expect(final!.className).toContain('incomplete');
    expect(host.outside).toBe(0);
  });

  it('opens the final as soon as both semi-finals are saved, from the same boxes, and nothing when clicks are off', async () => {
    const { boxes, fixture, manager, reader, group } = await bracket('elimination', ['a', 'b', 'c', 'd']);
    const host = fixture.componentInstance;
    const before = boxes();
    for (const semi of reader.matchesByGroup(group._id).filter((m) => m.state === 'open')) {
      await manager.saveMatchResult(semi._id, [[[7, 5]]], true);
    }
    await fixture.whenStable();
    fixture.detectChanges();
    expect(boxes()).toEqual(before);
    const final = before[2]!;
    expect(final.classList).toContain('clickable');
    final.click();
    expect(host.clicked).toEqual([final.getAttribute('data-match')]);
    host.options.set({ ...OPTIONS, clickEnabled: false });
    fixture.detectChanges();
    expect(boxes().some((b) => b.classList.contains('clickable'))).toBe(false);
  });

  it('shows points, or W and L with quick entry, and follows a saved result without a rebuild', async () => {
    const { boxes, text, fixture, manager, reader, group } = await bracket('elimination', ['a', 'b', 'c', 'd']);
    const semi = reader.matchesByGroup(group._id).find((m) => m.state === 'open')!;
    await manager.saveMatchResult(semi._id, [[[7, 5]]], true);
    await fixture.whenStable();
    fixture.detectChanges();
    const played = boxes().find((b) => b.classList.contains('played'))!;
    expect([...played.querySelectorAll('.half')].map((h) => [text(h), h.classList.contains('muted')])).toEqual([
      ['7', false],
      ['5', true],
    ]);
    expect(played.querySelectorAll('.side')[0]!.classList).toContain('winner');
    expect(played.querySelectorAll('.side')[1]!.classList).toContain('looser');
    fixture.componentInstance.quick.set(true);
    fixture.detectChanges();
    expect([...boxes().find((b) => b.classList.contains('played'))!.querySelectorAll('.half')].map(text)).toEqual(['W', 'L']);
  });

  it('marks the empty side of a bye and shows "vs" on open matches', async () => {
    const { boxes, text } = await bracket('elimination', ['a', 'b', 'c']);
    const bye = boxes().find((b) => b.classList.contains('bye'))!;
    expect(bye.classList).not.toContain('clickable');
    expect(text(bye)).toContain('COMMON-BYE');
    expect(text(boxes().find((b) => b.classList.contains('open'))!.querySelector('.result')!)).toBe('COMMON-VS');
  });

  it('draws the grand final of a double tree twice and opens scrolled to the winner side', async () => {
    const { boxes, fixture, reader, group } = await bracket('double_elimination', ['a', 'b', 'c', 'd'], { doubleElimination: true });
    const rounds = roundsOf(reader, group._id);
    const grandFinal = rounds.at(-1)![0]!;
    const finals = boxes().filter((b) => b.getAttribute('data-match') === grandFinal._id);
    expect(finals).toHaveLength(2);
    // The loser side of four entries is 3 · 329 − 81 + 64 = 970 wide; the view opens half a box before its end.
    const tree = () => fixture.debugElement.query((node) => node.componentInstance instanceof EliminationTreeComponent).componentInstance as EliminationTreeComponent;
    expect(tree().initialOffsetLeft()).toBe(970 - 124);
    fixture.componentInstance.options.set({ ...OPTIONS, doubleElimination: true, fixedWidth: true });
    fixture.detectChanges();
    expect(tree().initialOffsetLeft()).toBe(0);
  });

  it('draws nothing without rounds', async () => {
    const { fixture, element } = await bracket('elimination', ['a', 'b']);
    fixture.componentInstance.rounds.set([]);
    fixture.detectChanges();
    expect(element.querySelector('.elimination-tree')).toBeNull();
  });
});
