import { ChangeDetectionStrategy, Component, computed, DestroyRef, effect, ElementRef, inject, signal, viewChild } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { DecimalPipe } from '@angular/common';
import { tap } from 'rxjs';

import { SelectComponent, type SelectOption } from '../../kit/forms/select.component';
import type { SwitcherItem } from '../../kit/pickers/switcher-item';
import { ViewSwitcherComponent } from '../../kit/pickers/view-switcher.component';
import type { FairnessRound } from '../../management/statistics/swiss-fairness-service';
import type { SigmaData } from '../../modes/swiss/pairing-graph';
import { Logger } from '../../shell/logging';
import type { StageId } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';
import { SWISS_FAIRNESS } from './swiss-fairness';

type SwissView = 'table' | 'graph';

/** Disposes what the renderer holds; the one call the view needs of sigma.js. */
interface Renderer {
  kill(): void;
}

/** How fair the pairings of a swiss stage were, per round, and the graph of who may still meet whom. */
@Component({
  selector: 'app-debug-swiss',
  imports: [DecimalPipe, ReactiveFormsModule, SelectComponent, ViewSwitcherComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './debug-swiss.component.html',
  styleUrl: './debug-swiss.component.scss',
})
export class DebugSwissComponent {
  private readonly tournaments = injectTournaments();
  private readonly reader = this.tournaments.reader;
  private readonly fairness = inject(SWISS_FAIRNESS);
  private readonly log = Logger.get('DebugSwissComponent');

  readonly disciplineControl = new FormControl('', { nonNullable: true });
  readonly stageControl = new FormControl('', { nonNullable: true });
  readonly stageOptions = signal<SelectOption<string>[]>([]);
  readonly viewItems: SwitcherItem<SwissView>[] = [
    { value: 'table', icon: 'table_chart' },
    { value: 'graph', icon: 'hub' },
  ];
  readonly view = signal<SwissView>('table');
  readonly isSwiss = signal(false);
  readonly fairnessRounds = signal<FairnessRound[]>([]);
  readonly graphData = signal<SigmaData | undefined>(undefined);
  readonly sigmaContainer = viewChild<ElementRef<HTMLElement>>('sigmaContainer');
  private renderer?: Renderer;

  private readonly disciplines = toSignal(
    this.tournaments.streams.disciplines(this.tournaments.tournamentId()).pipe(
      tap((disciplines) => {
        // The first delivery comes before the control's changes are followed, so the choice is taken here.
        if (!this.disciplineControl.value && disciplines[0]) {
          this.disciplineControl.setValue(disciplines[0]._id, { emitEvent: false });
          this.onDisciplineChange(disciplines[0]._id);
        }
      }),
    ),
    { initialValue: [] },
  );
  readonly disciplineOptions = computed<SelectOption<string>[]>(() => this.disciplines().map((d) => ({ value: d._id, label: d.name })));

  constructor() {
    this.disciplineControl.valueChanges.subscribe((id) => this.onDisciplineChange(id));
    this.stageControl.valueChanges.subscribe((id) => void this.onStageChange(id));
    effect(() => {
      const element = this.sigmaContainer()?.nativeElement;
      const data = this.graphData();
      this.destroySigma();
      if (element && data) void this.renderGraph(element, data);
    });
    inject(DestroyRef).onDestroy(() => this.destroySigma());
  }

  setView(view: SwissView): void {
    this.view.set(view);
  }

  onDisciplineChange(disciplineId: string): void {
    const stages = disciplineId ? this.reader.stagesByDiscipline(disciplineId) : [];
    this.stageOptions.set(stages.map((s) => ({ value: s._id, label: s.name })));
    const chosen = stages.find((s) => this.isSwissStage(s._id)) ?? stages[0];
    this.stageControl.setValue(chosen?._id ?? '', { emitEvent: false });
    void this.onStageChange(chosen?._id ?? '');
  }

  /** A stage is swiss when its first group, or the stage itself without groups, plays swiss. */
  isSwissStage(stageId: StageId): boolean {
    const stage = this.reader.stageOrNullById(stageId);
    if (!stage) return false;
    const group = this.reader.groupsByStage(stageId)[0];
    return (group ? group.tournamentMode : stage.tournamentMode) === 'swiss';
  }

  async onStageChange(stageId: string): Promise<void> {
    const group = stageId ? this.reader.groupsByStage(stageId)[0] : undefined;
    if (!group || !this.isSwissStage(stageId)) {
      this.isSwiss.set(false);
      this.fairnessRounds.set([]);
      this.graphData.set(undefined);
      return;
    }
    this.isSwiss.set(true);
    try {
      const service = this.fairness(this.reader);
      this.fairnessRounds.set(service.getSwissFairnessRounds(group._id));
      this.graphData.set(await service.getSwissSigmaData(group._id));
    } catch (error) {
      this.log.error('Computing the swiss fairness failed', error);
    }
  }

  /** The graph library holds the data, sigma.js draws it with its edge labels. */
  async renderGraph(element: HTMLElement, data: SigmaData): Promise<void> {
    const [{ default: Graph }, { default: Sigma }] = await Promise.all([import('graphology'), import('sigma')]);
    const graph = new Graph();
    for (const node of data.nodes) graph.addNode(node.id, { label: node.label, x: node.x, y: node.y, size: node.size, color: node.color });
    for (const edge of data.edges) {
      if (!graph.hasEdge(edge.source, edge.target)) {
        graph.addEdge(edge.source, edge.target, { label: edge.label, color: edge.color, size: edge.size, forceLabel: true });
      }
    }
    if (this.graphData() !== data || this.sigmaContainer()?.nativeElement !== element) return;
    this.renderer = new Sigma(graph, element, { renderEdgeLabels: true });
  }

  destroySigma(): void {
    this.renderer?.kill();
    this.renderer = undefined;
  }
}
