import { HttpClient } from '@angular/common/http';
import { ChangeDetectionStrategy, Component, ErrorHandler, inject, signal } from '@angular/core';
import { MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { AppConfigService } from '../../shell/config';
import type { ChangelogVersion } from './changelog';
import { releasesFrom, versionWithImages } from './changelog';
import { ChangelogCarouselComponent } from './changelog-carousel.component';
import { ChangelogMarkdownComponent } from './changelog-markdown.component';
import { ChangelogSectionComponent } from './changelog-section.component';
import { IsVisibleDirective } from './is-visible.directive';

export interface ChangelogDialogData {
  language: string;
  sport: string;
}

/** The release notes of every version, fetched anew each time the dialog opens. */
@Component({
  selector: 'pel-changelog-modal',
  imports: [TranslatePipe, ChangelogCarouselComponent, ChangelogMarkdownComponent, ChangelogSectionComponent, IsVisibleDirective],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './changelog-modal.component.html',
  styleUrl: './changelog-modal.component.scss',
})
export class ChangelogModalComponent {
  protected readonly versions = signal<ChangelogVersion[]>([]);
  protected readonly leftVersion = signal<ChangelogVersion | undefined>(undefined);
  private readonly dialogRef = inject(MatDialogRef<ChangelogModalComponent>);

  constructor() {
    const errors = inject(ErrorHandler);
    inject(HttpClient)
      .get<unknown>(`${inject(AppConfigService).getBackendUrl()}/changelog`)
      .subscribe({
        next: (answer) => this.versions.set(releasesFrom(answer)),
        error: (error: unknown) => errors.handleError(error),
      });
  }

  protected newVersionVisible(index: number): void {
    this.leftVersion.set(versionWithImages(this.versions(), index, this.leftVersion()));
  }

  close(): void {
    this.dialogRef.close();
  }
}
