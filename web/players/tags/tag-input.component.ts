import { COMMA, ENTER } from '@angular/cdk/keycodes';
import { ChangeDetectionStrategy, Component, computed, input, model, output } from '@angular/core';
import { FormsModule } from '@angular/forms';
import { MatAutocompleteModule, type MatAutocompleteSelectedEvent } from '@angular/material/autocomplete';
import { MatChipsModule, type MatChipInputEvent } from '@angular/material/chips';
import { MatFormFieldModule } from '@angular/material/form-field';

import { IconComponent } from '../../kit/buttons/icon.component';
import type { Tag } from './tag';
import { filterTags } from './tag-filter';
import type { TagRegistry } from './tag-manager';

/** How long Enter waits, so that a highlighted suggestion it chose is taken before the typed text. */
const ENTER_SETTLE_MS = 100;

/** The tags of one player as chips, with a text field that suggests, creates and reuses tags. */
@Component({
  selector: 'pel-tags',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [FormsModule, IconComponent, MatAutocompleteModule, MatChipsModule, MatFormFieldModule],
  styleUrls: ['../widgets/player-tags.scss', './tag-input.component.scss'],
  templateUrl: './tag-input.component.html',
})
export class TagInputComponent {
  readonly tagManager = input.required<TagRegistry>();
  readonly selectedTags = model.required<Tag[]>();
  readonly textInput = model('');
  readonly tagsChanged = output<void>();

  protected readonly separatorKeysCodes = [ENTER, COMMA];
  protected readonly filteredTags = computed(() => filterTags(this.tagManager().allTags(), this.selectedTags(), this.textInput()));

  /** A suggestion was chosen, by click or by Enter on the highlighted option. */
  selected(event: MatAutocompleteSelectedEvent, field: HTMLInputElement): void {
    const tag = this.tagManager().addTag((event.option.value as Tag)._id);
    this.selectedTags.update((tags) => [...tags, tag]);
    this.tagsChanged.emit();
    this.clear(field);
    event.option.deselect();
  }

  /** Enter or comma in the text field: a tag of the typed name, unless a suggestion was taken meanwhile. */
  async add(event: MatChipInputEvent): Promise<void> {
    await new Promise((resolve) => setTimeout(resolve, ENTER_SETTLE_MS));
    const text = this.textInput();
    if (!text.trim()) return;
    const tag = this.tagManager().newTag(text);
    if (!this.selectedTags().some((present) => present._id === tag._id)) this.selectedTags.update((tags) => [...tags, tag]);
    this.tagsChanged.emit();
    this.clear(event.chipInput.inputElement);
  }

  remove(tag: Tag): void {
    if (!this.selectedTags().some((present) => present._id === tag._id)) return;
    this.selectedTags.update((tags) => tags.filter((present) => present._id !== tag._id));
    this.tagManager().removeTag(tag._id);
    this.tagsChanged.emit();
  }

  private clear(field: HTMLInputElement): void {
    this.textInput.set('');
    field.value = '';
  }
}
