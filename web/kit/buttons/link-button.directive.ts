import { Directive, input } from '@angular/core';

/**
 * Strips a button of all button styling so it reads as a link (the look lives in the kit's
 * style sheet under the attribute); `hoverEffect` underlines it on hover.
 */
@Directive({
  selector: '[pelLinkButton]',
  host: { '[class.hover]': 'hoverEffect()' },
})
export class LinkButtonDirective {
  readonly hoverEffect = input(false);
}
