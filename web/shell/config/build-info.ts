/** Build facts compiled into the application. */
export interface BuildInfo {
  buildNumber: number;
  /** ISO 8601 in UTC. */
  buildTime: string;
  version: string;
}

export const BUILD_INFO: Readonly<BuildInfo> = Object.freeze({
  buildNumber: 9,
  buildTime: '2026-10-28T09:16:42Z',
  version: '3.0.0',
});
