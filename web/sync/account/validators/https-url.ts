import type { AbstractControl, ValidationErrors } from '@angular/forms';

/**
 * Webhook addresses carry the user's authentication token, so only `https://` is accepted. After
 * the scheme: a lower-case host with a dot and a top-level part of two or more letters, then a path
 * of letters, digits, "_", "/", blank, "." and "-". No port, query or fragment. Checked in one pass.
 */
const SCHEME = 'https://';
const HOST = /[a-z0-9.-]/;
const TOP_LEVEL = /[a-z.]/;
const PATH = /[A-Za-z0-9_/ .-]/;

export function isHttpsUrl(value: string): boolean {
  if (!value.startsWith(SCHEME)) return false;
  const rest = value.slice(SCHEME.length);
  let hostEnd = 0;
  while (hostEnd < rest.length && HOST.test(rest[hostEnd]!)) hostEnd++;
  for (let index = hostEnd; index < rest.length; index++) {
    if (!PATH.test(rest[index]!)) return false;
  }
  // A dot after at least one host character, followed by two top-level characters, all within the host.
  for (let dot = 1; dot + 2 < hostEnd; dot++) {
    if (rest[dot] === '.' && TOP_LEVEL.test(rest[dot + 1]!) && TOP_LEVEL.test(rest[dot + 2]!)) return true;
  }
  return false;
}

/** Error `httpsUrl` (carrying the value) for a non-empty address that is not an accepted `https://` one. */
export function httpsUrlValidator({ value }: AbstractControl): ValidationErrors | null {
  if (value === null || value === undefined || value === '') return null;
  return isHttpsUrl(String(value)) ? null : { httpsUrl: { value } };
}
