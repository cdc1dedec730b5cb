export { PelComponentsDemoModule } from './pel-components-demo.module';
export { PelComponentsComponent } from './pel-components.component';
