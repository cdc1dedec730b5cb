import {
  ChangeDetectionStrategy,
  Component,
  computed,
  DestroyRef,
  effect,
  ElementRef,
  inject,
  input,
  linkedSignal,
  signal,
  untracked,
  viewChild,
} from '@angular/core';
import { takeUntilDestroyed, toObservable, toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import { combineLatest, debounceTime, distinctUntilChanged, map, merge, of, skip, switchMap } from 'rxjs';

import type { DisplayWidget } from '../../config';
import type { DisplayWidgetControlValues } from '../../channel/display-channel-messages';
import { ELIMINATION_TREE, resolveWidgetConfig } from '../../registry';
import { AbstractTournamentService } from '../../../shell/engine';
import type { Group, Match } from '../../../store/records/entities';
import { eliminationBoxHeight, type EliminationTreeOptionsInit } from '../../../workspace/elimination/layout';
import { EliminationTreeComponent } from '../../../workspace/elimination/tree';
import { whileLoaded } from '../display-tournament-streams';
import { eliminationGroups, groupMode } from './elimination-groups';
import { fitTree } from './tree-fit';

const ROTATION_MS = 15_000;
const MATCHES_QUIET_MS = 20;
const FIT_QUIET_MS = 200;

/** One running bracket at a time, fitted into the box, changing to the next every 15 s. */
@Component({
  selector: 'display-app-elimination-tree',
  imports: [EliminationTreeComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="widget-wrapper elimination-tree" #frame>
      @if (treeName()) {
        <!-- Stored names may be translation keys, as a new stage's groups get them. -->
        <div class="tree-name" #name>{{ treeName() | translate }}</div>
      }
      @if (rounds().length && treeOptions(); as options) {
        <div class="tree-fit" [style.transform]="transform()">
          <pel-elimination-tree #tree [options]="options" [matches]="rounds()" [quickEntry]="quickEntry()" />
        </div>
      }
    </div>
  `,
})
export class EliminationTreeWidgetComponent {
  readonly config = input.required<DisplayWidget>();
  readonly displayWidgetControlValues = input<DisplayWidgetControlValues>({});
  readonly scale = input(1);

  private readonly tournaments = inject(AbstractTournamentService);
  private readonly frame = viewChild.required<ElementRef<HTMLElement>>('frame');
  private readonly tree = viewChild<EliminationTreeComponent>('tree');
  private readonly name = viewChild<ElementRef<HTMLElement>>('name');
  protected readonly options = computed(() => resolveWidgetConfig(ELIMINATION_TREE, this.config(), this.displayWidgetControlValues()).options);

  private readonly groups = toSignal(
    whileLoaded(
      (streams, id) =>
        combineLatest([streams.groupsByTournament(id), streams.disciplines(id)]).pipe(
          map(([groups, disciplines]) =>
            eliminationGroups(groups, { stageOrNullById: (stageId) => this.tournaments.reader.stageOrNullById(stageId), disciplines }),
          ),
        ),
      [] as Group[],
    ),
    { initialValue: [] },
  );
  private index = -1;
  protected readonly currentGroupId = signal<string | undefined>(undefined);
  /** The group shown; when its discipline finishes and the list empties, the last bracket stays. */
  private readonly currentGroup = linkedSignal<{ groups: Group[]; id: string | undefined }, Group | undefined>({
    source: () => ({ groups: this.groups(), id: this.currentGroupId() }),
    computation: ({ groups, id }, previous) => {
      const last = previous?.value;
      return groups.find((group) => group._id === id) ?? (last?._id === id ? last : undefined);
    },
  });
  /** Only switching rotation on or off restarts the timer, not every other option or control value. */
  private readonly rotationEnabled = computed(() => this.options()['enableRotation'] !== false);
  protected readonly treeName = computed(() => (this.options()['showTreeName'] === false ? '' : (this.currentGroup()?.name ?? '')));

  protected readonly rounds = toSignal(
    combineLatest([this.tournaments.currentTournamentId$, toObservable(this.currentGroupId)]).pipe(
      switchMap(([tid, groupId]) => {
        if (!tid || !groupId) return of([] as Match[][]);
        const { streams } = this.tournaments;
        return merge(streams.roundIdsByGroup(groupId), streams.anyMatchTrigger()).pipe(
          debounceTime(MATCHES_QUIET_MS),
          map(() => this.readRounds(groupId)),
        );
      }),
    ),
    { initialValue: [] as Match[][] },
  );

  protected readonly treeOptions = computed((): EliminationTreeOptionsInit | undefined => {
    const group = this.currentGroup();
    if (!group) return undefined;
    const stage = this.tournaments.reader.stageOrNullById(group.stageId);
    const rounds = this.rounds().length;
    const groupOptions = (group.options ?? {}) as Record<string, unknown>;
    const stageOptions = (stage?.options ?? {}) as Record<string, unknown>;
    return {
      boxWidth: 248,
      boxHeight: eliminationBoxHeight(groupOptions['numPlayersPerTeam'] as number | undefined),
      columnGap: 81,
      rowGap: 8,
      pairGap: 16,
      labelGap: 10,
      labelHeight: 32,
      paddingTopBottom: rounds > 4 ? 10 : 250,
      paddingLeftRight: 10,
      centered: rounds > 4,
      showLoserBracket: true,
      showWinnerBracket: true,
      showLabels: true,
      labelTopPosition: false,
      fixedWidth: true,
      clickEnabled: true,
      doubleElimination: groupMode(group, stage) === 'double_elimination',
      thirdPlaceMatch: Boolean(groupOptions['eliminationThirdPlace'] ?? stageOptions['eliminationThirdPlace'] ?? false),
    };
  });
  protected readonly quickEntry = computed(() => {
    const group = this.currentGroup();
    const stage = group ? this.tournaments.reader.stageOrNullById(group.stageId) : null;
    const configs = ((stage?.options ?? {}) as { matchConfigurations?: { quickEntry?: boolean }[] }).matchConfigurations;
    return configs?.[0]?.quickEntry ?? false;
  });

  private fitTimer: ReturnType<typeof setTimeout> | undefined;
  private readonly fit = signal({ factor: 0.5, x: 0, y: 0 });
  protected readonly transform = computed(() => {
    const { factor, x, y } = this.fit();
    return `translate(${x}px, ${y}px) scale(${factor})`;
  });

  constructor() {
    // Another tournament, or none: the bracket of the last one goes, name and all.
    this.tournaments.currentTournamentId$.pipe(distinctUntilChanged(), skip(1), takeUntilDestroyed()).subscribe(() => {
      this.index = -1;
      this.currentGroupId.set(undefined);
    });
    effect(() => {
      const groups = this.groups();
      untracked(() => {
        const current = this.currentGroupId();
        if (!current || !groups.some((group) => group._id === current)) {
          this.index = -1;
          this.advance();
        }
      });
    });
    effect((onCleanup) => {
      if (!this.rotationEnabled()) return;
      const timer = setInterval(() => {
        this.advance();
        this.scheduleFit();
      }, ROTATION_MS);
      onCleanup(() => clearInterval(timer));
    });
    effect(() => {
      this.rounds();
      this.scheduleFit();
    });
    const destroyRef = inject(DestroyRef);
    queueMicrotask(() => {
      if (destroyRef.destroyed) return;
      const observer = new ResizeObserver(() => this.scheduleFit());
      observer.observe(this.frame().nativeElement);
      const onResize = () => this.scheduleFit();
      window.addEventListener('resize', onResize);
      destroyRef.onDestroy(() => {
        observer.disconnect();
        window.removeEventListener('resize', onResize);
        clearTimeout(this.fitTimer);
      });
    });
  }

  private advance(): void {
    const groups = this.groups();
    if (!groups.length) return;
    this.index = (this.index + 1) % groups.length;
    this.currentGroupId.set(groups[this.index]!._id);
  }

  private scheduleFit(): void {
    clearTimeout(this.fitTimer);
    this.fitTimer = setTimeout(() => this.fitIntoBox(), FIT_QUIET_MS);
  }

  private fitIntoBox(): void {
    const layout = this.tree()?.layout();
    if (!layout) return;
    // The drawn size is scaled with the whole preview; the layout works in unscaled pixels.
    const frame = this.frame().nativeElement;
    const drawn = frame.getBoundingClientRect();
    const name = this.name()?.nativeElement;
    const fit = fitTree({
      box: { width: drawn.width / this.scale(), height: drawn.height / this.scale() },
      tree: { width: layout.totalWidth, height: layout.totalHeight, contentTop: contentTopOf(frame) },
      // Offsets are layout pixels: the preview's scaling does not change them.
      nameBottom: name ? name.offsetTop + name.offsetHeight : 0,
    });
    if (fit) this.fit.set(fit);
  }

  /** Rounds of the group in their order, each with its matches; a failure leaves an empty bracket. */
  private readRounds(groupId: string): Match[][] {
    try {
      const { reader } = this.tournaments;
      return reader.roundIdsByGroup(groupId).map((roundId) => reader.matchesByRound(roundId));
    } catch (error) {
      console.error('Reading the bracket failed', error);
      return [];
    }
  }
}

/** The top of the highest box or round label of the drawn bracket, in the bracket's own pixels. */
function contentTopOf(frame: HTMLElement): number {
  const tops = [...frame.querySelectorAll<HTMLElement>('.elimination-box, .tree-label')].map((element) => parseFloat(element.style.top)).filter(Number.isFinite);
  return tops.length ? Math.min(...tops) : 0;
}
