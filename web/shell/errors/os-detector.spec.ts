import { OsDetector } from './os-detector';

describe('OsDetector', () => {
  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Win32', 'Windows', 'Windows', '10/11'],
    ['Mozilla/5.0 (Windows NT 6.1; WOW64)', 'Win32', 'Windows', 'Windows', '7'],
    ['Mozilla/5.0 (Windows NT 5.1)', '', 'Windows', 'Windows', 'Unknown'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7)', 'MacIntel', 'macOS', 'Unix', '10.15'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14.2.1)', 'MacIntel', 'macOS', 'Unix', '14.2'],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', 'Linux x86_64', 'Linux', 'Unix', 'Unknown'],
    // Android agents name Linux, which is tested first.
    ['Mozilla/5.0 (Linux; Android 14; Pixel 8)', 'Linux armv8l', 'Linux', 'Unix', 'Unknown'],
    // iPad agents name "Mac OS X", which is tested before iOS.
    ['Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X)', 'iPad', 'macOS', 'Unix', 'Unknown'],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)', 'iPhone', 'iOS', 'Unix', 'Mobile'],
    ['Mozilla/5.0 (Android 14; Mobile)', '', 'Android', 'Linux', 'Mobile'],
    ['Mozilla/5.0 (Nintendo Switch)', '', 'Unknown', 'Unknown', 'Unknown'],
  ])('%s on %j is %s', (agent, platform, name, family, version) => {
    expect(OsDetector.detect(agent, platform)).toEqual({ name, family, version });
  });
});
