import { ChangeDetectionStrategy, Component, DestroyRef, effect, inject } from '@angular/core';
import { ActivatedRoute, Router } from '@angular/router';

import { AuthenticationService } from '../identity/authentication.service';
import { LoginFormComponent } from './login-form.component';
import { viewFromQuery } from './login-validators';

/**
 * The login page: the sign-in flow in a card. The step and the address's `view` parameter follow each
 * other, so a reload reopens the same step when it can.
 */
@Component({
  selector: 'app-login',
  imports: [LoginFormComponent],
  template: `
    <div class="card">
      <app-login-form (success)="signedIn()" />
    </div>
  `,
  styleUrl: './login-page.component.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class LoginPageComponent {
  private readonly auth = inject(AuthenticationService);
  private readonly route = inject(ActivatedRoute);
  private readonly router = inject(Router);

  constructor() {
    const subscription = this.route.queryParamMap.subscribe((params) => {
      const state = viewFromQuery(params.get('view'), this.auth.pendingUsername());
      if (state) this.auth.changeViewState(state);
      else this.auth.resetLoginFlow();
    });
    inject(DestroyRef).onDestroy(() => subscription.unsubscribe());
    effect(() => this.writeView(this.auth.viewState()));
  }

  signedIn(): void {
    void this.router.navigateByUrl('/list');
  }

  private writeView(state: string): void {
    const view = state === 'login' ? null : state;
    if ((this.route.snapshot.queryParamMap.get('view') ?? null) === view) return;
    void this.router.navigate([], { relativeTo: this.route, queryParams: { view }, queryParamsHandling: 'merge', replaceUrl: true });
  }
}
