import { validateDisplayConfig, type PelDisplayConfig } from '../../display/config/display-config';
import type { FetchText } from '../config/app-config-loader';

// Without the framework: the start fetches this document while the framework's code still loads.

const FALLBACK_BUILD = 0;

export function displayConfigUrl(editionKey: string, buildNumber: number): string {
  return `/shared-assets/${buildNumber}/app-configurations/${editionKey}/pel-display-config.json`;
}

/** The build folder's document, else folder 0's; the second failure is the one reported. */
export async function loadDisplayConfig(
  editionKey: string,
  buildNumber: number,
  fetchFn: FetchText = (url) => globalThis.fetch(url),
): Promise<PelDisplayConfig> {
  try {
    return await loadFrom(displayConfigUrl(editionKey, buildNumber), fetchFn);
  } catch {
    return loadFrom(displayConfigUrl(editionKey, FALLBACK_BUILD), fetchFn);
  }
}

async function loadFrom(url: string, fetchFn: FetchText): Promise<PelDisplayConfig> {
  const document: unknown = JSON.parse(await (await fetchFn(url)).text());
  validateDisplayConfig(document); // throws with the missing members
  return document as PelDisplayConfig;
}
