import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { takeUntilDestroyed, toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import { map, startWith } from 'rxjs';

import { formatDisciplineLabel } from '../../kit/atoms/labels';
import { FloatingSideMenuComponent, type SideMenuSection } from '../../kit/widgets/floating-side-menu.component';
import { getTournamentModeConfig } from '../../modes/registry';
import { AppConfigService } from '../../shell/config';
import { control, type DisciplineForm } from '../settings/discipline-form';
import { NewTournamentForm } from '../settings/new-tournament-form.service';
import { DisciplineOptionsComponent } from './discipline-options.component';
import { ModeSelectorComponent } from './mode-selector.component';

/** The "Tournament Settings" tab: the mode and options of each discipline. */
@Component({
  selector: 'app-discipline-settings',
  imports: [DisciplineOptionsComponent, FloatingSideMenuComponent, ModeSelectorComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './discipline-settings.component.html',
  styleUrl: './discipline-settings.component.scss',
})
export class DisciplineSettingsComponent {
  private readonly form = inject(NewTournamentForm);
  private readonly appConfig = inject(AppConfigService);

  readonly selectedDisciplineIndex = signal(0);
  readonly disciplineForm = signal<DisciplineForm | undefined>(undefined);
  readonly mode = signal<string | undefined>(undefined);
  readonly sections = signal<SideMenuSection[]>([]);
  readonly disciplineCount = signal(0);

  readonly multiDiscipline = toSignal(
    this.form.infoForm.get('multiDisciplineTournament')!.valueChanges.pipe(startWith(null), map(() => !!this.form.infoForm.getRawValue().multiDisciplineTournament)),
    { initialValue: false },
  );
  readonly preRegistrationEnabled = toSignal(
    this.form.infoForm.get('preRegistration')!.valueChanges.pipe(startWith(this.form.infoForm.get('preRegistration')!.value)),
    { initialValue: false },
  );
  readonly entryTypeOptions = computed(() => this.form.getEntryTypeOptions(this.mode()));
  readonly modeConfig = computed(() => (this.mode() ? getTournamentModeConfig(this.mode()) : undefined));
  readonly appModeConfig = computed(() => (this.mode() ? this.appConfig.getModeConfig(this.mode()!) : undefined));
  readonly disciplineName = signal('');

  constructor() {
    this.form.disciplines.valueChanges.pipe(startWith(null), takeUntilDestroyed()).subscribe(() => {
      this.updateSections();
      this.changeDiscipline(this.selectedDisciplineIndex());
    });
  }

  changeDiscipline(index: number): void {
    const form = this.form.disciplines.at(index);
    if (!form) return;
    this.selectedDisciplineIndex.set(index);
    this.disciplineForm.set(form);
    this.mode.set(control(form, 'mode').value ?? undefined);
    this.disciplineName.set(control(form, 'name').value);
  }

  selectMode(mode: string): void {
    const form = this.disciplineForm();
    if (!form) return;
    control(form, 'mode').setValue(mode);
    form.markAsDirty();
    this.mode.set(mode);
  }

  addDiscipline(): void {
    const count = this.form.disciplines.length;
    this.form.addDefaultDiscipline(count + 1, this.form.disciplines.at(count - 1));
    this.updateSections();
    this.changeDiscipline(count);
  }

  removeCurrentDiscipline(): void {
    const index = this.selectedDisciplineIndex();
    this.form.removeDiscipline(index);
    this.updateSections();
    this.changeDiscipline(Math.max(0, index - 1));
  }

  changeMode(): void {
    const form = this.disciplineForm();
    if (!form) return;
    control(form, 'mode').setValue(null);
    this.mode.set(undefined);
  }

  updateSections(): void {
    this.disciplineCount.set(this.form.disciplines.length);
    this.sections.set([
      {
        name: 'TOURNAMENT_SETUP-SIDE_MENU_SECTION-DISCIPLINES',
        items: this.form.disciplines.controls.map((form, index) => ({
          id: String(index),
          name: form.valueChanges.pipe(
            startWith(null),
            map(() => formatDisciplineLabel({ name: control(form, 'name').value, shortName: control(form, 'shortName').value })),
          ),
        })),
      },
    ]);
  }

  readonly selectedItemId = computed(() => String(this.selectedDisciplineIndex()));

  selectItem(id: string): void {
    this.changeDiscipline(Number(id));
  }
}
