/** One change of a release. */
export interface ChangelogItem {
  descriptionMarkdown?: string;
  internalSummary: string;
}

export interface ChangelogImage {
  src: string;
  alt: string;
}

/** One release in the backend's changelog list. */
export interface ChangelogVersion {
  name: string;
  date: string;
  images?: ChangelogImage[];
  infos?: string;
  newFeatures: ChangelogItem[];
  improvements: ChangelogItem[];
  bugs: ChangelogItem[];
}

export type ChangelogSectionType = 'new' | 'impr' | 'bugs';

const listOf = (items: unknown): ChangelogItem[] => (Array.isArray(items) ? (items as ChangelogItem[]) : []);

/** The releases of the backend's answer; a release without one of its change lists has none of that kind. */
export function releasesFrom(answer: unknown): ChangelogVersion[] {
  if (!Array.isArray(answer)) return [];
  return answer
    .filter((version): version is ChangelogVersion => typeof version === 'object' && version !== null)
    .map((version) => ({
      ...version,
      newFeatures: listOf(version.newFeatures),
      improvements: listOf(version.improvements),
      bugs: listOf(version.bugs),
    }));
}

/** Local-storage key: the application version whose changelog was opened. */
export const CHANGELOG_SEEN_KEY = 'changelogSeen';

/** The version link pulses until the changelog was opened while this version ran. */
export function isNewVersion(storage: Pick<Storage, 'getItem'> | undefined, version: string): boolean {
  if (!storage) return false;
  return storage.getItem(CHANGELOG_SEEN_KEY) !== version;
}

/**
 * The release whose pictures the left column shows when the block at `index` comes into view: the
 * nearest release at or above it with pictures; failing that, and only while none was chosen
 * before, the first release of the list with pictures.
 */
export function versionWithImages(
  versions: readonly ChangelogVersion[],
  index: number,
  chosen: ChangelogVersion | undefined,
): ChangelogVersion | undefined {
  for (let i = Math.min(index, versions.length - 1); i >= 0; i--) {
    if (versions[i]!.images?.length) return versions[i];
  }
  return chosen ?? versions.find((version) => version.images?.length);
}
