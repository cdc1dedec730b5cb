import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { CircleModeIconComponent } from '../../kit/atoms/circle-mode-icon.component';
import { formatDisciplineLabel } from '../../kit/atoms/labels';
import { ThemeImageComponent } from '../../kit/widgets/theme-image.component';
import type { TournamentMetaDiscipline } from '../../store/event-log';

const CHALLENGER = 'gnvb-challenger';

interface SummaryLine {
  modes: string[];
  /** A translation key, or a discipline label shown as it is. */
  label: string;
  translate: boolean;
}

/** The mode column: the modes of each discipline, or the challenger series mark. */
@Component({
  selector: 'pel-discipline-summary',
  imports: [TranslatePipe, CircleModeIconComponent, ThemeImageComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './discipline-summary.component.html',
  styleUrl: './discipline-summary.component.scss',
})
export class DisciplineSummaryComponent {
  readonly disciplines = input.required<TournamentMetaDiscipline[]>();
  readonly compressed = input(false);
  readonly seriesFormat = input.required<string | undefined>();

  protected readonly challenger = computed(() => this.seriesFormat() === CHALLENGER);
  protected readonly collapsed = computed(() => this.compressed() && this.disciplines().length > 1);
  protected readonly lines = computed<SummaryLine[]>(() => {
    const disciplines = this.disciplines();
    if (disciplines.length === 1) {
      const [only] = disciplines;
      return [{ modes: only!.modes, label: `COMMON-MODES-${only!.modes[0] ?? ''}`, translate: true }];
    }
    return disciplines.map((discipline) => ({
      modes: discipline.modes,
      label: formatDisciplineLabel(discipline),
      translate: false,
    }));
  });
}
