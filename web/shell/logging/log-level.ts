/** Log levels by number; a logger writes the lines whose level is at least its minimum. */
export const LogLevel = {
  silly: 0,
  trace: 1,
  debug: 2,
  info: 3,
  warn: 4,
  error: 5,
  fatal: 6,
} as const;

export type LogLevelName = keyof typeof LogLevel;

export function isLogLevelName(name: string): name is LogLevelName {
  return Object.prototype.hasOwnProperty.call(LogLevel, name);
}
