import { Pipe, type PipeTransform } from '@angular/core';

/**
 * Safari's automatic form filling acts on fields whose label or placeholder reads like "name" or
 * "address"; no-break spaces and a Cyrillic "а" keep the text looking the same but unrecognised.
 */
export function safariAutocompleteFix(text: string | null | undefined): string {
  if (!text) return '';
  return text.replace(/ /g, '\u00a0').replace('a', '\u0430');
}

@Pipe({ name: 'safariAutocompleteFix' })
export class SafariAutocompleteFixPipe implements PipeTransform {
  transform(text: string | null | undefined): string {
    return safariAutocompleteFix(text);
  }
}
