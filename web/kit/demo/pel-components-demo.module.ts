import { NgModule } from '@angular/core';
import { RouterModule } from '@angular/router';

import { PelComponentsComponent } from './pel-components.component';

/** Loaded on demand under "pel-components". */
@NgModule({
  imports: [RouterModule.forChild([{ path: '', component: PelComponentsComponent }])],
})
export class PelComponentsDemoModule {}
