import { TestBed } from '@angular/core/testing';
import { TranslateService } from '@ngx-translate/core';

import displayDe from '../../../assets/i18n/display/de.json';
import sharedDe from '../../../assets/i18n/shared/de.json';

import type { DisplayScreen, DisplayTheme } from '../config';
import { PREV_MATCHES, TEXT } from '../registry';
import { clearOverlays, clickButton, dialogElement, EDITION, editorProviders, editorTexts, screen, settle, textWidget } from './editor-testing';
import { ScreenEditorComponent } from './screen-editor.component';
import type { ScreenSavedEvent } from './screen-editor.types';

async function renderEditor(screens: DisplayScreen[], themes: DisplayTheme[] = structuredClone(EDITION.themes)) {
  editorProviders();
  const fixture = TestBed.createComponent(ScreenEditorComponent);
  const saved: ScreenSavedEvent[] = [];
  const themeChanges: string[] = [];
  const resets: string[] = [];
  fixture.componentInstance.saveScreens.subscribe((event) => saved.push(structuredClone(event)));
  fixture.componentInstance.themeChanged.subscribe((id) => themeChanges.push(id));
  fixture.componentInstance.resetTheme.subscribe((id) => resets.push(id));
  fixture.componentRef.setInput('screens', screens);
  fixture.componentRef.setInput('themes', themes);
  await settle(fixture);
  const editor = fixture.componentInstance;
  const element: HTMLElement = fixture.nativeElement;
  return { fixture, editor, element, saved, themeChanges, resets };
}

const widgetIds = (event: ScreenSavedEvent) => event.screens.find((s) => s._id === event.currentScreenId)!.widgets.map((w) => w._id);

afterEach(clearOverlays);

describe('ScreenEditorComponent', () => {
  it('shows nothing until it has a screen and a theme, then opens the overview screen and the first theme', async () => {
    editorProviders();
    const empty = TestBed.createComponent(ScreenEditorComponent);
    empty.componentRef.setInput('screens', []);
    empty.componentRef.setInput('themes', EDITION.themes);
    await settle(empty);
    expect(empty.nativeElement.querySelector('.editor-bar')).toBeNull();
    TestBed.resetTestingModule();

    const { editor, element, themeChanges } = await renderEditor([screen('first', []), screen('overview', [textWidget('t1')])]);
    expect(editor.selectedScreen()?._id).toBe('overview');
    expect(themeChanges).toEqual([EDITION.themes[0]!._id]);
    expect(element.querySelectorAll('gridster-item')).toHaveLength(1);
  });

  it('adds widgets with their defaults; one without options has no settings action', async () => {
    const { fixture, editor, element, saved } = await renderEditor([screen('overview', [textWidget('t1')])]);
    editor.addWidget(TEXT);
    editor.addWidget(PREV_MATCHES);
    await settle(fixture);
    const [, text, last] = editor.selectedScreen()!.widgets;
    expect(text).toMatchObject({ type: 'text', cols: 1, rows: 1, options: { content: 'Text Widget!' } });
    // The grid moved the new widgets off the taken top-left cell.
    expect([text!.x, text!.y]).not.toEqual([0, 0]);
    expect(last).not.toHaveProperty('options');
    const items = element.querySelectorAll('gridster-item');
    expect(items).toHaveLength(3);
    expect(items[2]!.querySelector('display-app-prev-matches')).not.toBeNull();
    expect(items[2]!.querySelectorAll('.widget-actions pel-icon-button')).toHaveLength(1);
    expect(items[1]!.querySelectorAll('.widget-actions pel-icon-button')).toHaveLength(2);

    editor.save();
    expect(saved).toHaveLength(1);
    expect(saved[0]).toMatchObject({ source: 'screen', currentScreenId: 'overview', currentThemeId: EDITION.themes[0]!._id });
    expect(widgetIds(saved[0]!)).toEqual(['t1', text!._id, last!._id]);
  });

  it('removes a widget from the working copy only; switching screens keeps the removal until new lists arrive', async () => {
    const given = [screen('overview', [textWidget('t1'), textWidget('t2', 4, 0)]), screen('other', [])];
    const { fixture, editor, element, saved } = await renderEditor(given);
    element.querySelector<HTMLElement>('gridster-item .widget-actions pel-icon-button')!.click();
    await settle(fixture);
    expect(editor.selectedScreen()!.widgets.map((w) => w._id)).toEqual(['t2']);
    expect(given[0]!.widgets).toHaveLength(2);

    editor.changeScreen('other');
    editor.changeScreen('overview');
    editor.save();
    expect(widgetIds(saved[0]!)).toEqual(['t2']);

    fixture.componentRef.setInput('screens', structuredClone(given));
    await settle(fixture);
    expect(editor.selectedScreen()!.widgets.map((w) => w._id)).toEqual(['t1', 't2']);
  });

  it('saves the settings dialog as the whole options of the widget, drops undeclared ones, and leaves it on cancel', async () => {
    const { fixture, editor, saved } = await renderEditor([screen('overview', [textWidget('t1', 0, 0, { content: 'Old', stale: true })])]);
    const widget = editor.selectedScreen()!.widgets[0]!;

    const cancelled = editor.openWidgetSettings(widget);
    await settle(fixture);
    clickButton(dialogElement('display-app-widget-settings-dialog')!, 'Cancel');
    await cancelled;
    expect(editor.selectedScreen()!.widgets[0]!.options).toEqual({ content: 'Old', stale: true });

    const changed = editor.openWidgetSettings(widget);
    await settle(fixture);
    const dialog = dialogElement('display-app-widget-settings-dialog')!;
    const content = dialog.querySelector<HTMLTextAreaElement>('[data-option=content] textarea')!;
    expect(content.value).toBe('Old');
    content.value = 'New text';
    content.dispatchEvent(new Event('input'));
    clickButton(dialog, 'save');
    await changed;
    const options = editor.selectedScreen()!.widgets[0]!.options;
    expect(options).toEqual({ ...Object.fromEntries(TEXT.options!.map((o) => [o.property, o.default])), content: 'New text' });

    // Moving the widget afterwards keeps the new options.
    const moved = editor.selectedScreen()!.widgets[0]!;
    moved.x = 5;
    editor.save();
    expect(saved[0]!.screens[0]!.widgets[0]).toMatchObject({ x: 5, options: { content: 'New text' } });
    expect(saved[0]!.screens[0]!.widgets[0]!.options).not.toHaveProperty('stale');
  });

  it('changes only the preview size with the resolution', async () => {
    const { fixture, editor, element } = await renderEditor([screen('overview', [textWidget('t1')])]);
    const before = structuredClone(editor.selectedScreen());
    editor.onResolutionChanged('720p');
    await settle(fixture);
    const body = element.querySelector<HTMLElement>('display-app-responsive-preview .preview-body')!;
    expect([body.style.width, body.style.height]).toEqual(['1280px', '720px']);
    expect(editor.selectedScreen()).toEqual(before);
  });

  it('saves edited theme colours at once, resets only after "Yes", and does nothing after "No"', async () => {
    const { fixture, editor, saved, resets } = await renderEditor([screen('overview', [])]);
    const themeId = editor.selectedTheme()!._id;

    const edited = editor.editTheme();
    await settle(fixture);
    const dialog = dialogElement('display-app-theme-modal')!;
    const primary = dialog.querySelector<HTMLInputElement>('[data-color=primary] input')!;
    primary.value = '#123456';
    primary.dispatchEvent(new Event('input'));
    clickButton(dialog, 'save');
    await edited;
    expect(saved).toHaveLength(1);
    expect(saved[0]!.source).toBe('theme');
    expect(saved[0]!.themes.find((t) => t._id === themeId)!.colors.primary).toBe('#123456');

    for (const answer of ['No', 'Yes']) {
      const reset = editor.editTheme();
      await settle(fixture);
      clickButton(dialogElement('display-app-theme-modal')!, 'reset');
      await settle(fixture);
      await new Promise((resolve) => setTimeout(resolve));
      await settle(fixture);
      clickButton(dialogElement('display-app-confirm-dialog')!, answer);
      await reset;
    }
    expect(resets).toEqual([themeId]);
    expect(saved).toHaveLength(1);
  });

  it('speaks the interface language in its bar and its dialogs', async () => {
    const { fixture, editor, element } = await renderEditor([screen('overview', [])]);
    const translate = TestBed.inject(TranslateService);
    translate.setTranslation('de', editorTexts(displayDe, sharedDe));
    translate.use('de');
    await settle(fixture);
    const bar = element.querySelector<HTMLElement>('.editor-bar')!;
    const texts = [...bar.querySelectorAll('button, mat-label')].map((node) => node.textContent!.trim());
    expect(texts).toEqual(['Medienbibliothek', 'Bildschirm:', 'Widget hinzufügen', 'Auflösung:', 'Design:', 'Design bearbeiten', 'Schriftgröße', 'Speichern']);

    const reset = editor.editTheme();
    await settle(fixture);
    const themeDialog = dialogElement('display-app-theme-modal')!;
    expect(themeDialog.querySelector('h2')!.textContent!.trim()).toBe('Design bearbeiten');
    clickButton(themeDialog, 'Zurücksetzen');
    await settle(fixture);
    await new Promise((resolve) => setTimeout(resolve));
    await settle(fixture);
    const confirm = dialogElement('display-app-confirm-dialog')!;
    expect(confirm.textContent).toContain('Bist du sicher?');
    clickButton(confirm, 'Nein');
    await reset;
  });

  it('refuses a save the main window would refuse whole, and says why', async () => {
    const { fixture, editor, element, saved } = await renderEditor([screen('overview', [textWidget('t1')], 'Overview')]);
    const theme = editor.selectedTheme()!;
    const refusal = () => element.querySelector('[data-test=editor-refused]')?.textContent ?? '';

    const edited = editor.editTheme();
    await settle(fixture);
    const dialog = dialogElement('display-app-theme-modal')!;
    const headline = dialog.querySelector<HTMLInputElement>('[data-color=headline] input')!;
    headline.value = '';
    headline.dispatchEvent(new Event('input'));
    clickButton(dialog, 'save');
    await edited;
    await settle(fixture);
    expect(saved).toHaveLength(0);
    expect(editor.selectedTheme()).toBe(theme);
    expect(refusal()).toContain('The theme was not saved');
    expect(refusal()).toContain(`theme "${theme.name}".colors.headline must be a text`);

    for (const size of ['0', '-3']) {
      element.querySelector<HTMLInputElement>('[data-test=editor-font-size]')!.value = size;
      element.querySelector<HTMLInputElement>('[data-test=editor-font-size]')!.dispatchEvent(new Event('input'));
      editor.save();
      await settle(fixture);
      expect(saved).toHaveLength(0);
      expect(refusal()).toContain('The screen was not saved');
      expect(refusal()).toContain('screen "Overview".fontSize must be a number above 0');
    }

    editor.changeFontSize('22');
    editor.save();
    await settle(fixture);
    expect(saved).toHaveLength(1);
    expect(refusal()).toBe('');
  });
});
