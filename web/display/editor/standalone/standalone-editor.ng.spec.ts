import { TestBed } from '@angular/core/testing';

import { DISPLAY_ROUTES } from '../../display.routes';
import { DisplayTournamentService } from '../../copy/display-tournament.service';
import { MediaLibraryService } from '../../stores/media-library.service';
import { ScreenConfigService } from '../../stores/screen-config.service';
import { ThemeConfigService } from '../../stores/theme-config.service';
import { ScreenEditorComponent } from '../screen-editor.component';
import { clearOverlays, clickButton, dialogElement, EDITION, editorProviders, screen, settle, textWidget } from '../editor-testing';
import { SAMPLE_TOURNAMENT } from './sample-tournament';
import { StandaloneEditorComponent } from './standalone-editor.component';

async function openStandaloneEditor(before: (tournaments: DisplayTournamentService) => void = () => undefined) {
  sessionStorage.clear();
  editorProviders(DISPLAY_ROUTES[0]!.providers);
  before(TestBed.inject(DisplayTournamentService));
  const alerts: string[] = [];
  vi.spyOn(window, 'alert').mockImplementation((text) => void alerts.push(String(text)));
  const fixture = TestBed.createComponent(StandaloneEditorComponent);
  await settle(fixture);
  const page = fixture.componentInstance;
  const editor: ScreenEditorComponent = fixture.debugElement.query((node) => node.componentInstance instanceof ScreenEditorComponent).componentInstance;
  /** Pastes the text into the load dialog and presses "load"; answers whether the dialog closed. */
  const load = async (text: string) => {
    const opened = page.openLoadDialog();
    await settle(fixture);
    const dialog = dialogElement('display-app-load-config-dialog')!;
    const area = dialog.querySelector<HTMLTextAreaElement>('textarea')!;
    area.value = text;
    area.dispatchEvent(new Event('input'));
    clickButton(dialog, 'load');
    await settle(fixture);
    await new Promise((resolve) => setTimeout(resolve));
    const closed = !dialogElement('display-app-load-config-dialog');
    if (closed) await opened;
    else clickButton(dialog, 'Cancel');
    await settle(fixture);
    return closed;
  };
  /** The text of the save dialog after the editor saved its screen. */
  const savedText = async () => {
    editor.save();
    await settle(fixture);
    const text = dialogElement('display-app-save-config-dialog textarea') as HTMLTextAreaElement;
    return JSON.parse(text.value) as Record<string, unknown>;
  };
  return { fixture, page, editor, alerts, load, savedText };
}

afterEach(() => {
  clearOverlays();
  vi.restoreAllMocks();
});

describe('StandaloneEditorComponent', () => {
  it('starts from the edition configuration with the sample tournament, which the widgets draw', async () => {
    const { fixture, editor } = await openStandaloneEditor();
    const tournaments = TestBed.inject(DisplayTournamentService);
    expect(tournaments.currentTournamentId$.value).toBe(SAMPLE_TOURNAMENT.tournamentId);
    expect(editor.screensCopy?.map((s) => s._id)).toEqual(EDITION.screens.map((s) => s._id));
    expect(TestBed.inject(ScreenConfigService).listScreens()).toEqual(EDITION.screens);
    const withMatches = EDITION.screens.find((s) => s.widgets.some((w) => w.type === 'current-matches'))!;
    editor.changeScreen(withMatches._id);
    await settle(fixture);
    await new Promise((resolve) => setTimeout(resolve, 50));
    await settle(fixture);
    const rows = fixture.nativeElement.querySelectorAll('display-app-current-match-row');
    expect(rows.length).toBeGreaterThan(0);
  });

  it('keeps a tournament already loaded in the window', async () => {
    const other = { ...structuredClone(SAMPLE_TOURNAMENT), tournamentId: 'pel:other' };
    other.tournaments = other.tournaments.map((t) => ({ ...t, _id: 'pel:other' }));
    await openStandaloneEditor((tournaments) => tournaments.loadDump(other));
    expect(TestBed.inject(DisplayTournamentService).currentTournamentId$.value).toBe('pel:other');
  });

  it.each([
    ['text that is not JSON', '{screens', 'Invalid JSON'],
    ['screens that are no list', '{"_id": "x", "screens": "x"}', 'Invalid display configuration: screens must be a list'],
  ])('refuses %s with an alert, keeps the dialog open and changes nothing', async (_case, text, message) => {
    const { page, editor, alerts, load } = await openStandaloneEditor();
    const screensBefore = editor.screensCopy;
    expect(await load(text)).toBe(false);
    expect(alerts).toEqual([expect.stringContaining(message)]);
    expect(editor.screensCopy).toBe(screensBefore);
    expect(page.configId).toBeUndefined();
    expect(TestBed.inject(ScreenConfigService).listScreens()).toEqual(EDITION.screens);
  });

  it('loading {} warns three times and keeps the lists, without images', async () => {
    const { editor, alerts, load } = await openStandaloneEditor();
    const screensBefore = editor.screensCopy!.map((s) => s._id);
    expect(await load('{}')).toBe(true);
    expect(alerts).toEqual(['No screens found in config file', 'No themes found in config file', 'No attachments found in config file']);
    expect(editor.screensCopy!.map((s) => s._id)).toEqual(screensBefore);
    expect(TestBed.inject(MediaLibraryService).getAttachments()()).toEqual({});
  });

  it('saves a text without _id at first, and with the _id of a loaded configuration, every edited screen included', async () => {
    const { fixture, editor, load, savedText } = await openStandaloneEditor();
    expect(await savedText()).not.toHaveProperty('_id');
    clickButton(dialogElement('display-app-save-config-dialog')!, 'Close');
    await settle(fixture);

    const loaded = { _id: 'my-config', screens: [screen('overview', [textWidget('t1')]), screen('second', [textWidget('t2')])], themes: EDITION.themes, _attachments: {} };
    expect(await load(JSON.stringify(loaded))).toBe(true);
    editor.changeScreen('second');
    editor.removeWidget(editor.selectedScreen()!.widgets[0]!);
    editor.changeScreen('overview');
    const text = await savedText();
    expect(Object.keys(text)).toEqual(['_id', 'screens', 'themes', '_attachments']);
    expect(text['_id']).toBe('my-config');
    expect((text['screens'] as { widgets: unknown[] }[]).map((s) => s.widgets.length)).toEqual([1, 0]);
    // The window's stores follow the save.
    expect(TestBed.inject(ScreenConfigService).getScreen('second').widgets).toEqual([]);
    expect(TestBed.inject(ThemeConfigService).listThemes().map((t) => t._id)).toEqual(EDITION.themes.map((t) => t._id));
  });
});
