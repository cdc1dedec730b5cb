import { NgModule } from '@angular/core';
import { RouterModule } from '@angular/router';

import { LoginPageComponent } from './login-page.component';

/** Loaded on demand under "login". */
@NgModule({
  imports: [RouterModule.forChild([{ path: '', component: LoginPageComponent }])],
})
export class LoginModule {}
