export interface OperatingSystem {
  name: string;
  family: string;
  version: string;
}

const WINDOWS_VERSIONS: readonly [string, string][] = [
  ['windows nt 10.0', '10/11'],
  ['windows nt 6.3', '8.1'],
  ['windows nt 6.2', '8'],
  ['windows nt 6.1', '7'],
];

/** The operating system from the browser's user agent and platform texts. */
export class OsDetector {
  /** Without arguments, the texts of the running browser. */
  static detect(
    userAgent = globalThis.navigator?.userAgent ?? '',
    platform = globalThis.navigator?.platform ?? '',
  ): OperatingSystem {
    const agent = userAgent.toLowerCase();
    const plat = platform.toLowerCase();
    if (agent.includes('windows') || plat.includes('win')) {
      const version = WINDOWS_VERSIONS.find(([marker]) => agent.includes(marker))?.[1] ?? 'Unknown';
      return { name: 'Windows', family: 'Windows', version };
    }
    if (agent.includes('macintosh') || agent.includes('mac os x') || plat.includes('mac')) {
      const match = /mac os x (\d+)[._](\d+)/.exec(agent);
      return { name: 'macOS', family: 'Unix', version: match ? `${match[1]}.${match[2]}` : 'Unknown' };
    }
    if (agent.includes('linux') || plat.includes('linux')) return { name: 'Linux', family: 'Unix', version: 'Unknown' };
    if (agent.includes('iphone') || agent.includes('ipad')) return { name: 'iOS', family: 'Unix', version: 'Mobile' };
    if (agent.includes('android')) return { name: 'Android', family: 'Linux', version: 'Mobile' };
    return { name: 'Unknown', family: 'Unknown', version: 'Unknown' };
  }
}
