import { TestBed } from '@angular/core/testing';
import { filter, map, Subject } from 'rxjs';

import { BroadcastChannelService } from '../channel/broadcast-channel.service';
import { DisplayChannelMessage as M, type DisplayChannelEnvelope, type MainConfig } from '../channel/display-channel-messages';
import { SyncApiService } from '../channel/sync-api.service';
import type { PelDisplayConfig } from '../config';
import { DisplayTournamentService } from '../copy/display-tournament.service';
import { ScreenEditorComponent } from './screen-editor.component';
import { EditComponent } from './edit.component';
import { clearOverlays, clickButton, dialogElement, EDITION, editorProviders, screen, settle, textWidget } from './editor-testing';

/** The display channel as the edit page's window sees it. */
class ChannelStandIn {
  readonly posted: DisplayChannelEnvelope[] = [];
  readonly incoming = new Subject<DisplayChannelEnvelope>();
  listenToMessage(name: M) {
    return this.incoming.pipe(
      filter((envelope) => envelope.name === name),
      map((envelope) => envelope.data),
    );
  }
  emitMessage(name: M, data: unknown) {
    this.posted.push(structuredClone({ name, data }) as DisplayChannelEnvelope);
  }
  arrive(name: M, data: unknown) {
    this.incoming.next({ name, data } as DisplayChannelEnvelope);
  }
  postedOf<T>(name: M): T[] {
    return this.posted.filter((envelope) => envelope.name === name).map((envelope) => envelope.data as T);
  }
}

const USER_CONFIG: PelDisplayConfig = {
  _id: 'pel-display-config',
  screens: [screen('overview', [textWidget('t1'), textWidget('t2', 4, 0)], 'Overview'), screen('other', [], 'Other')],
  themes: structuredClone(EDITION.themes),
  _attachments: { 'logo.png': { content_type: 'image/png', data: 'AAAA' } },
};

async function openEditPage() {
  sessionStorage.clear();
  const channel = new ChannelStandIn();
  editorProviders([{ provide: BroadcastChannelService, useValue: channel }, DisplayTournamentService, SyncApiService]);
  const fixture = TestBed.createComponent(EditComponent);
  await settle(fixture);
  const editorId = TestBed.inject(SyncApiService).displayId;
  channel.arrive(M.MasterSetMainConfig, {
    displayConfig: structuredClone(USER_CONFIG),
    state: { screenId: 'default', themeId: 'dark', displayWidgetControlValues: {} },
    generalConfig: { resultPageUrl: '' },
    displayId: editorId,
  } satisfies MainConfig);
  await settle(fixture);
  const editor: ScreenEditorComponent = fixture.debugElement.query((node) => node.componentInstance instanceof ScreenEditorComponent).componentInstance;
  const sent = () => channel.postedOf<PelDisplayConfig>(M.EditorUpdateDisplayConfig);
  /** Saves the editor's screen and answers the save-screen dialog. */
  const saveWith = async (answer: (dialog: HTMLElement) => void | Promise<void>) => {
    editor.save();
    await settle(fixture);
    await answer(dialogElement('display-app-save-screen-dialog')!);
    await settle(fixture);
    await new Promise((resolve) => setTimeout(resolve));
    await settle(fixture);
  };
  return { fixture, channel, editorId, editor, sent, saveWith };
}

afterEach(clearOverlays);

describe('EditComponent', () => {
  it('registers as an editor and edits the configuration addressed to it', async () => {
    const { channel, editorId, editor } = await openEditPage();
    expect(channel.postedOf(M.EditorHello)).toEqual([{ editorId }]);
    expect(editor.selectedScreen()?.widgets.map((w) => w._id)).toEqual(['t1', 't2']);
  });

  it('overriding sends the whole configuration after the screen and again after the theme', async () => {
    const { editor, sent, saveWith } = await openEditPage();
    editor.removeWidget(editor.selectedScreen()!.widgets[0]!);
    await saveWith((dialog) => clickButton(dialog, 'save'));
    expect(sent()).toHaveLength(2);
    const [config] = sent();
    expect(config).toMatchObject({ _id: 'display-config', _attachments: USER_CONFIG._attachments });
    expect(config!.screens.map((s) => [s._id, s.widgets.map((w) => w._id)])).toEqual([['overview', ['t2']], ['other', []]]);
    expect(config!.themes.map((t) => t._id)).toEqual(USER_CONFIG.themes.map((t) => t._id));
  });

  it('a new screen needs a name and then stands beside the unchanged first one; cancelling sends nothing', async () => {
    const { fixture, editor, sent, saveWith } = await openEditPage();
    editor.removeWidget(editor.selectedScreen()!.widgets[0]!);
    await saveWith((dialog) => clickButton(dialog, 'Cancel'));
    expect(sent()).toEqual([]);

    // The removal lives on in the working copy and goes into the new screen.
    await saveWith(async (dialog) => {
      dialog.querySelector<HTMLInputElement>('[data-test=save-new] input[type=radio]')!.click();
      await settle(fixture);
      clickButton(dialog, 'save');
      await settle(fixture);
      expect(dialog.textContent).toContain('You must enter a value');
      expect(dialogElement('display-app-save-screen-dialog')).not.toBeNull();
      const name = dialog.querySelector<HTMLInputElement>('[data-test=new-screen-name]')!;
      name.value = 'Matches only';
      name.dispatchEvent(new Event('input'));
      clickButton(dialog, 'save');
    });
    const screens = sent()[0]!.screens;
    expect(screens.map((s) => s.name)).toEqual(['Overview', 'Other', 'Matches only']);
    expect(screens[0]!.widgets.map((w) => w._id)).toEqual(['t1', 't2']);
    expect(screens[2]!._id).toMatch(/^[A-Za-z0-9_-]{7}$/);
    expect(screens[2]!.widgets.map((w) => w._id)).toEqual(['t2']);
    // The editor stays on the screen it started from, again as stored.
    expect(editor.selectedScreen()).toMatchObject({ _id: 'overview', widgets: [{ _id: 't1' }, { _id: 't2' }] });
  });

  it('says why the main window refused a save it sent, beside the editor\'s own reasons', async () => {
    const { fixture, channel, editor, sent, saveWith } = await openEditPage();
    editor.removeWidget(editor.selectedScreen()!.widgets[0]!);
    await saveWith((dialog) => clickButton(dialog, 'save'));
    expect(sent()).toHaveLength(2);
    channel.arrive(M.MasterRefusedDisplayConfig, { reason: 'Invalid display configuration: screens[1].fontSize must be a number above 0' });
    await settle(fixture);
    const refusal = (fixture.nativeElement as HTMLElement).querySelector('[data-test=editor-refused]');
    expect(refusal?.textContent).toContain('The configuration was not saved');
    expect(refusal?.textContent).toContain('screens[1].fontSize must be a number above 0');
  });

  it('a theme reset sends the edition\'s themes; leaving the page says goodbye', async () => {
    const { fixture, channel, editorId, sent } = await openEditPage();
    const page = fixture.componentInstance;
    page.onResetTheme('dark');
    expect(sent()[0]!.themes).toEqual(EDITION.themes);
    fixture.destroy();
    expect(channel.postedOf(M.DisplayBye)).toEqual([{ displayId: editorId }]);
  });
});
