import { validateDisplayConfigStructure, type DisplayAttachment, type PelDisplayConfig } from '../config';

/**
 * The configuration as a file: the user's edited copy without the store's bookkeeping, so that
 * downloading and uploading it again keeps every edit.
 */
export function exportableConfig(config: PelDisplayConfig): PelDisplayConfig {
  const attachments = Object.fromEntries(
    Object.entries(config._attachments ?? {}).map(([name, attachment]): [string, DisplayAttachment] => [
      name,
      { content_type: attachment.content_type, data: attachment.data },
    ]),
  );
  return { _id: config._id, screens: config.screens, themes: config.themes, _attachments: attachments };
}

export function configFileName(now: Date = new Date()): string {
  return `display-config-${now.toISOString()}.json`;
}

/** An uploaded file's configuration, checked whole; fails with a message naming what is wrong. */
export function parseUploadedConfig(text: string): PelDisplayConfig {
  let document: unknown;
  try {
    document = JSON.parse(text);
  } catch {
    throw new Error('The display configuration file is not valid JSON');
  }
  validateDisplayConfigStructure(document);
  return document as PelDisplayConfig;
}
