import { displayConfigProblems, type DisplayAttachment, type DisplayScreen, type DisplayTheme, type PelDisplayConfig } from '../../config';

export interface ConfigTextParts {
  configId?: string;
  screens: DisplayScreen[];
  themes: DisplayTheme[];
  attachments: Record<string, DisplayAttachment>;
}

/** The configuration as the text to copy: `_id` (when known), screens, themes and the images, indented by two. */
export function configText({ configId, screens, themes, attachments }: ConfigTextParts): string {
  const images = Object.fromEntries(
    Object.entries(attachments).map(([name, { content_type, data }]): [string, DisplayAttachment] => [name, { content_type, data }]),
  );
  return JSON.stringify({ ...(configId !== undefined ? { _id: configId } : {}), screens, themes, _attachments: images }, null, 2);
}

/** What reading a pasted configuration gave: the object, or why it is refused. */
export type LoadedConfig =
  | { ok: true; config: Partial<PelDisplayConfig>; warnings: string[] }
  | { ok: false; message: string };

/** Missing parts are only warned about; present parts must be sound, since they are edited and copied out as they are. */
export function readConfigText(text: string): LoadedConfig {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return { ok: false, message: 'Invalid JSON' };
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return { ok: false, message: 'Invalid JSON' };
  const config = parsed as Partial<PelDisplayConfig>;
  const warnings: string[] = [];
  if (!Array.isArray(config.screens) || config.screens.length === 0) warnings.push('No screens found in config file');
  if (!Array.isArray(config.themes) || config.themes.length === 0) warnings.push('No themes found in config file');
  if (!('_attachments' in config)) warnings.push('No attachments found in config file');
  // The absent parts are filled in only for the check.
  const problems = displayConfigProblems({ _id: '', screens: [], themes: [], _attachments: {}, ...config });
  if (problems.length) return { ok: false, message: `Invalid display configuration: ${problems.join('; ')}` };
  return { ok: true, config, warnings };
}
