import type JSZip from 'jszip';

/** An empty archive; the zip library loads with the first archive, not with the start page. */
export async function newZip(): Promise<JSZip> {
  const { default: ZipLibrary } = await import('jszip');
  return new ZipLibrary();
}
