import {
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  effect,
  ElementRef,
  inject,
  input,
  SecurityContext,
} from '@angular/core';
import { DomSanitizer } from '@angular/platform-browser';
import { TranslateService } from '@ngx-translate/core';
import { map, of, type Observable, type Subscription } from 'rxjs';

import { markdownToHtml } from './markdown';

/** Renders a (translated) Markdown text as sanitised HTML, again whenever the language changes. */
@Component({
  selector: 'pel-markdown',
  template: '',
  styles: `:host { display: block; }`,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class MarkdownComponent {
  readonly text = input<string>();
  readonly doTranslate = input(true);
  readonly translateParams = input<Record<string, unknown>>();

  private readonly translate = inject(TranslateService);
  private readonly sanitizer = inject(DomSanitizer);
  private readonly host: HTMLElement = inject(ElementRef).nativeElement;
  private rendering?: Subscription;

  constructor() {
    effect(() => {
      const source = this.source(this.text() ?? '', this.doTranslate(), this.translateParams());
      this.rendering?.unsubscribe();
      this.rendering = source.subscribe((text) => this.render(text));
    });
    inject(DestroyRef).onDestroy(() => this.rendering?.unsubscribe());
  }

  private source(text: string, doTranslate: boolean, params?: Record<string, unknown>): Observable<string> {
    if (!doTranslate || text === '') return of(text);
    // A missing translation comes back as its key and renders as nothing.
    return this.translate.stream(text, params).pipe(map((translated: unknown) => missingAsEmpty(text, translated)));
  }

  private render(text: string): void {
    let html: string;
    try {
      html = this.sanitizer.sanitize(SecurityContext.HTML, markdownToHtml(text)) ?? '';
    } catch {
      return;
    }
    this.host.innerHTML = html;
  }
}

function missingAsEmpty(key: string, translated: unknown): string {
  return typeof translated === 'string' && translated !== key ? translated : '';
}
