import { ChangeDetectionStrategy, Component, effect, inject } from '@angular/core';
import { Router } from '@angular/router';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { CardComponent } from '../../kit/dialogs/card.component';
import { MarkdownComponent } from '../../kit/dialogs/markdown.component';
import { ThemeImageComponent } from '../../kit/widgets/theme-image.component';
import { TabMasterElectionService } from './tab-master-election.service';

/** Parks a tab that is not main; it leaves by itself once this tab becomes main. */
@Component({
  selector: 'app-not-main-tab',
  imports: [ButtonComponent, CardComponent, MarkdownComponent, ThemeImageComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-theme-image class="logo" imageId="logoSmall" limit="width" />
    <pel-card class="card">
      <pel-markdown class="text" text="COMMON-NOT_MAIN_TAB" />
      <pel-button class="reload" size="large" appearance="primary" color="primary" label="COMMON-RELOAD" (click)="reload()" />
    </pel-card>
  `,
  styles: `
    :host {
      display: flex;
      flex-direction: column;
      align-items: center;
      justify-content: center;
      min-height: 100vh;
      box-sizing: border-box;
    }
    .logo {
      width: 40px;
      margin-bottom: 24px;
    }
    .card {
      box-sizing: border-box;
      max-width: 470px;
      padding: 48px 48px 104px;
    }
    .text {
      margin-bottom: 48px;
    }
    .reload {
      display: block;
      margin-top: 48px;
    }
  `,
})
export class NotMainTabComponent {
  private readonly router = inject(Router);

  constructor() {
    const election = inject(TabMasterElectionService);
    effect(() => {
      if (election.isMain() === true) this.reload();
    });
  }

  /** "/" leads on to the list through the guards. */
  reload(): void {
    void this.router.navigateByUrl('/');
  }
}
