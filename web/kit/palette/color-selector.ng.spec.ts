import { TestBed } from '@angular/core/testing';
import { provideTranslateService, TranslateService } from '@ngx-translate/core';
import { ColorSelectorComponent } from './color-selector.component';
import type { PaletteColor } from './palette-color';

function render(inputs: Partial<Record<'showMarkOptions' | 'initialPublic' | 'initialGlow', boolean>> = {}) {
  TestBed.configureTestingModule({ providers: [provideTranslateService()] });
  const translate = TestBed.inject(TranslateService);
  translate.setTranslation('en', { 'COMMON-MARK_PUBLIC': 'Visible to everyone', 'COMMON-MARK_GLOW': 'Neon glow' });
  translate.use('en');
  const fixture = TestBed.createComponent(ColorSelectorComponent);
  for (const [name, value] of Object.entries(inputs)) fixture.componentRef.setInput(name, value);
  fixture.detectChanges();
  const host = fixture.nativeElement as HTMLElement;
  return { fixture, host, component: fixture.componentInstance };
}

const circles = (host: HTMLElement) => [...host.querySelectorAll<HTMLButtonElement>('button.pel-color-circle')];

describe('ColorSelectorComponent', () => {
  it('shows the nine colours in mark order and no toggles by default', () => {
    const { host } = render();
    expect(circles(host).map((circle) => circle.dataset['color'])).toEqual(
      ['yellow', 'red', 'orange', 'turquise', 'petrol', 'green', 'blue', 'lila', 'grey'],
    );
    expect(circles(host)[0]!.classList).toContain('bg-modi-yellow');
    expect(host.querySelectorAll('.toggle')).toHaveLength(0);
  });

  it('emits the clicked colour and keeps the click from reaching an enclosing menu', () => {
    const { host, component } = render();
    const picked: PaletteColor[] = [];
    component.colorSelected.subscribe((color) => picked.push(color));
    const outer = vi.fn();
    expect(host.parentElement).not.toBeNull();
    host.parentElement!.addEventListener('click', outer);
    circles(host)[7]!.click();
    expect(picked).toEqual(['lila']);
    expect(outer).not.toHaveBeenCalled();
    expect(host.classList).toContain('pel-menu-no-style');
  });

  it('starts the toggles from their initial states and emits each flip', () => {
    const { fixture, host, component } = render({ showMarkOptions: true, initialPublic: true });
    const publicToggle = host.querySelector<HTMLButtonElement>('.toggle.public')!;
    const glowToggle = host.querySelector<HTMLButtonElement>('.toggle.glow')!;
    expect([publicToggle.classList.contains('active'), glowToggle.classList.contains('active')]).toEqual([true, false]);
    expect([publicToggle.title, glowToggle.title]).toEqual(['Visible to everyone', 'Neon glow']);

    const flips: string[] = [];
    component.isPublicChange.subscribe((value) => flips.push(`public ${value}`));
    component.glowChange.subscribe((value) => flips.push(`glow ${value}`));
    publicToggle.click();
    glowToggle.click();
    publicToggle.click();
    fixture.detectChanges();
    expect(flips).toEqual(['public false', 'glow true', 'public true']);
    expect(glowToggle.classList).toContain('active');
  });
});
