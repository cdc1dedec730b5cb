import { CHANGELOG_SEEN_KEY, isNewVersion, versionWithImages, type ChangelogVersion } from './changelog';

function version(name: string, images = 0): ChangelogVersion {
  return {
    name,
    date: '2026-01-01',
    images: Array.from({ length: images }, (_, i) => ({ src: `/${name}-${i}.jpg`, alt: name })),
    newFeatures: [],
    improvements: [],
    bugs: [],
  };
}

describe('changelog', () => {
  it.each([
    { stored: null, expected: true },
    { stored: '3.0.8+8', expected: true },
    { stored: '3.0.9+9', expected: false },
  ])('with $stored seen, version 3.0.9+9 is new: $expected', ({ stored, expected }) => {
    expect(isNewVersion({ getItem: (key) => (key === CHANGELOG_SEEN_KEY ? stored : null) }, '3.0.9+9')).toBe(expected);
  });

  it('without local storage the version is never marked new', () => {
    expect(isNewVersion(undefined, '3.0.9+9')).toBe(false);
  });

  it('the left column takes the nearest release at or above the visible block that has pictures', () => {
    const versions = [version('3.2', 2), version('3.1'), version('3.0', 1), version('2.9')];
    expect(versionWithImages(versions, 1, undefined)?.name).toBe('3.2');
    expect(versionWithImages(versions, 3, undefined)?.name).toBe('3.0');
    expect(versionWithImages(versions, 2, versions[0])?.name).toBe('3.0');
  });

  it('without pictures above, the first release with pictures is taken only while none was chosen', () => {
    const versions = [version('3.2'), version('3.1', 1), version('3.0', 1)];
    expect(versionWithImages(versions, 0, undefined)?.name).toBe('3.1');
    expect(versionWithImages(versions, 0, versions[2])?.name).toBe('3.0');
    expect(versionWithImages([version('1.0')], 0, undefined)).toBeUndefined();
  });
});
