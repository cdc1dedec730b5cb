import { Logger as TsLogger, type ILogObj, type IMeta } from 'tslog';

import { buildEnvironment } from '../config/build-environment';
import { isLogLevelName, LogLevel, type LogLevelName } from './log-level';

/** A record handed to a transport: the call's arguments plus the `_meta` member. */
export type LogRecord = ILogObj & { _meta?: IMeta };
export type LogTransport = (record: LogRecord) => void;
export type NamedLogger = TsLogger<ILogObj>;

const NAME_WIDTH = 20;

/** Display name: cut to 19 characters and "." when too long, bracketed and padded to 22 characters. */
export function loggerDisplayName(name: string): string {
  const cut = name.length > NAME_WIDTH ? `${name.slice(0, NAME_WIDTH - 1)}.` : name;
  return `[${cut}]${' '.repeat(Math.max(0, NAME_WIDTH - cut.length))}`;
}

function createRootLogger(): NamedLogger {
  return new TsLogger<ILogObj>({
    minLevel: LogLevel.info,
    hideLogPositionForProduction: buildEnvironment().production,
    prettyLogTemplate: '{{hh}}:{{MM}}:{{ss}} {{logLevelName}}{{nameWithDelimiterPrefix}} ',
    prettyLogStyles: {
      logLevelName: {
        SILLY: ['bold', 'white'],
        TRACE: ['bold', 'whiteBright'],
        DEBUG: ['bold', 'green'],
        INFO: ['bold', 'blue'],
        WARN: ['bold', 'yellow'],
        ERROR: ['bold', 'red'],
        FATAL: ['bold', 'redBright'],
      },
    },
  });
}

/** The logging facade: one root logger and its named children, shared by the whole page. */
export class Logger {
  private static readonly root = createRootLogger();
  private static readonly named = new Map<string, NamedLogger>();

  /** The logger of a name (usually the caller's class name), created on first use. */
  static get(name: string): NamedLogger {
    const displayName = loggerDisplayName(name);
    let logger = Logger.named.get(displayName);
    if (!logger) {
      logger = Logger.root.getSubLogger({ name: displayName });
      Logger.named.set(displayName, logger);
    }
    return logger;
  }

  /** Hands every later log line to the transport; a throwing transport does not stop the others. */
  static attachTransport(transport: LogTransport): void {
    for (const logger of Logger.all()) logger.attachTransport(transport);
  }

  static setLogLevel(name: string = 'info'): number {
    let level: number = LogLevel.info;
    if (isLogLevelName(name)) {
      level = LogLevel[name];
    } else {
      Logger.root.error(`Invalid log level ${name}`);
    }
    for (const logger of Logger.all()) logger.settings.minLevel = level;
    return level;
  }

  static time(label: string): void {
    if (Logger.debugEnabled()) console.time(label);
  }

  static timeEnd(label: string): void {
    if (Logger.debugEnabled()) console.timeEnd(label);
  }

  private static debugEnabled(): boolean {
    return Logger.root.settings.minLevel <= LogLevel.debug;
  }

  private static all(): NamedLogger[] {
    return [Logger.root, ...Logger.named.values()];
  }
}

export type { LogLevelName };
