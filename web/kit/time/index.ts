export { DurationComponent } from './duration.component';
export { clockText, durationParts, letterParts, type DurationFormat, type DurationPart } from './duration';
export { HighlightAnimationDirective, highlightKeyframes, type HighlightBoxStyle } from './highlight-animation.directive';
export { TICK_MS, TickService } from './tick.service';
