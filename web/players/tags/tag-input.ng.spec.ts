import { Component, signal, viewChild } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import type { MatChipInputEvent } from '@angular/material/chips';
import { provideNoopAnimations } from '@angular/platform-browser/animations';

import { IntermediateTagManager } from './intermediate-tag-manager';
import type { Tag } from './tag';
import { TagInputComponent } from './tag-input.component';
import { TagManager, type TagRegistry } from './tag-manager';

@Component({
  imports: [TagInputComponent],
  template: `<pel-tags #input [tagManager]="provider()" [(selectedTags)]="selected" [(textInput)]="text" (tagsChanged)="changes = changes + 1" />`,
})
class HostComponent {
  readonly provider = signal<TagRegistry>(new TagManager());
  selected: Tag[] = [];
  text = '';
  changes = 0;
  readonly input = viewChild.required<TagInputComponent>('input');
}

function render(provider: (tags: TagManager) => TagRegistry) {
  TestBed.configureTestingModule({ providers: [provideNoopAnimations()] });
  const fixture = TestBed.createComponent(HostComponent);
  const tags = new TagManager();
  const coach = tags.newTag('coach');
  fixture.componentInstance.provider.set(provider(tags));
  fixture.detectChanges();
  const host = fixture.componentInstance;
  /** Types a text and ends it with Enter or comma, as the chip input reports it. */
  const enter = async (text: string) => {
    host.input().textInput.set(text);
    const field = document.createElement('input');
    await host.input().add({ value: text, chipInput: { inputElement: field } } as unknown as MatChipInputEvent);
    fixture.detectChanges();
  };
  return { host, tags, coach, enter };
}

describe('TagInputComponent', () => {
  it('on TagManager, a typed name with blanks and capitals reuses the lower-case tag; blanks create nothing', async () => {
    const { host, tags, coach, enter } = render((tags) => tags);
    await enter('  Coach ');
    expect(host.selected).toEqual([coach]);
    await enter('coach');
    expect(host.selected).toHaveLength(1);
    await enter('   ');
    expect(host.selected).toHaveLength(1);
    expect(host.changes).toBe(2);
    expect(tags.allTags()).toHaveLength(1);
    host.input().remove(coach);
    expect(host.selected).toEqual([]);
    expect(tags.allTags()).toEqual([]);
  });

  it('on the player form buffer, the same text makes a new tag named exactly as typed', async () => {
    const { host, tags, enter } = render((tags) => new IntermediateTagManager(tags, []));
    await enter(' Coach');
    expect(host.selected.map((tag) => tag.name)).toEqual([' Coach']);
    expect(tags.allTags().map((tag) => tag.name)).toEqual(['coach']);
  });
});
