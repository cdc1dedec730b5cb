export { AccordionComponent } from './accordion.component';
export { BucketBadgeComponent } from './bucket-badge.component';
export { CardComponent } from './card.component';
export { ClickOutsideDirective } from './click-outside.directive';
export type { ConfirmationDialogData } from './confirmation-dialog-data';
export { ConfirmationDialogComponent } from './confirmation-dialog.component';
export { ContextMenuService, PEL_CONTEXT_MENU_DATA, type ContextMenuOptions } from './context-menu.service';
export { countedNumber, CounterBadgeComponent } from './counter-badge.component';
export { CounterHeadlineComponent } from './counter-headline.component';
export { enterPressesFocusedControl } from './dialog-enter';
export { DIALOG_FRAME } from './dialog-frame';
export {
  DialogActionsComponent,
  DialogComponent,
  DialogContentComponent,
  DialogHeaderComponent,
  type DialogStyle,
} from './dialog.component';
export { HighlightFontDirective } from './highlight-font.directive';
export { MarkdownComponent } from './markdown.component';
export { SnackBarComponent } from './snack-bar.component';
export {
  SpotlightDialogActionsComponent,
  SpotlightDialogComponent,
  SpotlightDialogHeroComponent,
  type SpotlightTone,
} from './spotlight-dialog.component';
