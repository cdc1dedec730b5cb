import { Component } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { ScrollContainerComponent } from './scroll-container.component';

@Component({
  imports: [ScrollContainerComponent],
  template: `<pel-scroll-container [columns]="3"><div>A very long group name that does not wrap</div><div>B</div></pel-scroll-container>`,
})
class ThreeColumns {}

describe('the scroll container in columns', () => {
  it('lays its content out in equal columns that a long line cannot widen', () => {
    const fixture = TestBed.createComponent(ThreeColumns);
    fixture.detectChanges();
    const content: HTMLElement = fixture.nativeElement.querySelector('pel-scroll-container .content');
    expect(content.classList).toContain('grid');
    // A bare 1fr column is at least as wide as its longest line; a minimum of 0 keeps the columns equal.
    expect(getComputedStyle(content).gridTemplateColumns).toBe('repeat(3, minmax(0, 1fr))');
  });
});
