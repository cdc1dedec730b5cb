import { provideHttpClient } from '@angular/common/http';
import { HttpTestingController, provideHttpClientTesting } from '@angular/common/http/testing';
import { signal, type Provider } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { TranslateService } from '@ngx-translate/core';
import { firstValueFrom } from 'rxjs';

import { AppConfigService } from '../../shell/config';
import { SnackbarService } from '../../shell/toasts/snackbar.service';
import type { Entry } from '../../store/records/entities';
import { ResultPageService } from '../../sync/account';
import { startedTournament } from '../testing/workspace-test-bed';
import { MessagesComponent } from './messages.component';
import { ALL_RECIPIENTS, playerIdsOf } from './recipients';

const BACKEND = 'http://127.0.0.1:9/v1';

async function messagesPage({ slug = 'club-page' } = {}) {
  const bed = await startedTournament('swiss', ['anna', 'ben'], {
    // The test module takes environment providers as well.
    providers: [
      provideHttpClient(),
      provideHttpClientTesting(),
      { provide: AppConfigService, useValue: { getBackendUrl: () => BACKEND } },
      { provide: ResultPageService, useValue: { slug: signal(slug) } },
    ] as unknown as Provider[],
  });
  const fixture = TestBed.createComponent(MessagesComponent);
  fixture.detectChanges();
  const snackbar = TestBed.inject(SnackbarService);
  return {
    ...bed,
    fixture,
    page: fixture.componentInstance,
    http: TestBed.inject(HttpTestingController),
    toast: vi.spyOn(snackbar, 'toast').mockImplementation(() => undefined),
    errToast: vi.spyOn(snackbar, 'errToast').mockImplementation(() => ({ dismiss: () => undefined })),
  };
}

describe('the recipients of a message', () => {
  it.each<[string, Entry, string[]]>([
    ['a two-player team: both members, no team id', { _id: 'team', type: 'team', players: ['anna', null, 'ben'] } as Entry, ['anna', 'ben']],
    ['a player: the player', { _id: 'anna', type: 'player_name', name: 'Anna' } as Entry, ['anna']],
  ])('%s', (_case, entry, ids) => {
    expect(playerIdsOf(entry)).toEqual(ids);
  });
});

describe('messages to players', () => {
  it.each<[string, string, string, boolean]>([
    ['a title of 2 characters', 'Hi', 'Ten chars!', false],
    ['a message of 9 characters', 'Round 2', 'Nine char', false],
    ['the longest title and message', 'T'.repeat(50), 'M'.repeat(200), true],
    ['a title of 51 characters', 'T'.repeat(51), 'M'.repeat(20), false],
  ])('%s is valid: %s', async (_case, title, message, valid) => {
    const { page } = await messagesPage();
    page.form.setValue({ recipient: ALL_RECIPIENTS, title, message });
    expect(page.form.valid).toBe(valid);
  });

  it('sends to one entry with its stage when Send is clicked, then shows the default title again and an empty message', async () => {
    const { page, fixture, http, toast, stage, service } = await messagesPage();
    page.form.setValue({ recipient: 'anna', title: 'Round 2', message: 'Starts at two o’clock' });
    await fixture.whenStable();
    const send = () => (fixture.nativeElement as HTMLElement).querySelector<HTMLButtonElement>('pel-button.send button')!.click();
    send();
    // A second click while the request is under way sends nothing.
    send();
    const request = http.expectOne(`${BACKEND}/tournaments/${encodeURIComponent(service.tournamentId())}/message`);
    expect(request.request.headers.get('auth')).toBe('true');
    expect(request.request.body).toEqual({
      slug: 'club-page', tournamentId: service.tournamentId(), stageId: stage._id, entryIds: ['anna'], title: 'Round 2', message: 'Starts at two o’clock',
    });
    request.flush({});
    expect(toast).toHaveBeenCalledWith('TOURNAMENT-SNACKBAR-MESSAGE_SENT');
    expect(page.form.getRawValue()).toEqual({ recipient: '', title: 'TOURNAMENT-FORM_DEFAULT-MESSAGE_TITLE', message: '' });
    expect(page.sending()).toBe(false);
  });

  it('keeps the form and says why when the backend refuses', async () => {
    const { page, http, errToast } = await messagesPage();
    page.form.setValue({ recipient: ALL_RECIPIENTS, title: 'Round 2', message: 'Starts at two o’clock' });
    page.sendMessage();
    http.expectOne(() => true).flush({ message: 'PEL-WRONG-USER' }, { status: 403, statusText: 'Forbidden' });
    expect(errToast).toHaveBeenCalledWith('TOURNAMENT-SNACKBAR-MESSAGE_SEND_ERROR', expect.stringContaining('403'));
    expect(page.form.getRawValue().message).toBe('Starts at two o’clock');
  });

  it('sends nothing without a live-results page', async () => {
    const { page, http, errToast } = await messagesPage({ slug: '' });
    page.form.setValue({ recipient: ALL_RECIPIENTS, title: 'Round 2', message: 'Starts at two o’clock' });
    page.sendMessage();
    http.expectNone(() => true);
    expect(errToast).toHaveBeenCalledWith('TOURNAMENT-SNACKBAR-NO_LIVE_PAGE_DATA');
  });

  it('shows the default title in the language chosen later, but keeps a title the organiser wrote', async () => {
    const { page } = await messagesPage();
    const translate = TestBed.inject(TranslateService);
    translate.setTranslation('en', { 'TOURNAMENT-FORM_DEFAULT-MESSAGE_TITLE': 'From the organizers' });
    translate.setTranslation('de', { 'TOURNAMENT-FORM_DEFAULT-MESSAGE_TITLE': 'Von der Turnierleitung' });
    await firstValueFrom(translate.use('en'));
    expect(page.form.controls.title.value).toBe('From the organizers');
    await firstValueFrom(translate.use('de'));
    expect(page.form.controls.title.value).toBe('Von der Turnierleitung');

    page.form.controls.title.setValue('Round 2');
    await firstValueFrom(translate.use('en'));
    expect(page.form.controls.title.value).toBe('Round 2');
  });
});
