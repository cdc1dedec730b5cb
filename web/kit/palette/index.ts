export * from './palette-color';
export { ColorCircleComponent } from './color-circle.component';
export { ColorSelectorComponent } from './color-selector.component';
