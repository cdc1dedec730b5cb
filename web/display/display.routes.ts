import { inject } from '@angular/core';
import type { Routes } from '@angular/router';
import { TranslateService } from '@ngx-translate/core';

import { ATOM_ENTRY_NAMES, ATOM_STREAMS, ENTRY_NAME_COMPONENT as ATOM_ENTRY_NAME_COMPONENT } from '../kit/atoms/atom-sources';
import { EntryNameComponent } from '../kit/atoms/entry-name.component';
import { AbstractTournamentService, ENTRY_NAME_COMPONENT } from '../shell/engine';
import { EntryNameService } from '../store/entry-names/entry-name-service';
import { SyncApiService } from './channel/sync-api.service';
import { DisplayTournamentService } from './copy/display-tournament.service';
import { EditComponent } from './editor/edit.component';
import { StandaloneEditorComponent } from './editor/standalone/standalone-editor.component';
import { MainComponent } from './page/main.component';

/** Every page of the display window reads the display's own tournament copy. */
export const DISPLAY_ROUTES: Routes = [
  {
    path: '',
    providers: [
      DisplayTournamentService,
      { provide: AbstractTournamentService, useExisting: DisplayTournamentService },
      SyncApiService,
      {
        provide: EntryNameService,
        useFactory: () => {
          const translate = inject(TranslateService);
          return new EntryNameService(inject(DisplayTournamentService), (key: string) => translate.instant(key) as string);
        },
      },
      { provide: ATOM_ENTRY_NAMES, useExisting: EntryNameService },
      { provide: ENTRY_NAME_COMPONENT, useValue: EntryNameComponent },
      { provide: ATOM_ENTRY_NAME_COMPONENT, useValue: EntryNameComponent },
      {
        provide: ATOM_STREAMS,
        useFactory: () => {
          const tournaments = inject(DisplayTournamentService);
          return { disciplineById: (id: string) => tournaments.streams.disciplineById(id) };
        },
      },
    ],
    children: [
      { path: '', component: MainComponent },
      { path: 'edit', component: EditComponent },
      { path: 'standalone-editor', component: StandaloneEditorComponent },
      { path: ':remote/:tournamentId', component: MainComponent },
    ],
  },
];
