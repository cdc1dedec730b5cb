export { DatabaseLogTransport } from './database-log-transport';
export { errorMessageOf } from '../../store/logging/error-message';
export { formatLogMessage, valueAsText } from './log-format';
export { LogLevel, type LogLevelName } from './log-level';
export {
  DEFAULT_LOG_STORAGE_CONFIG,
  FAILED_LOGS_KEY,
  LOG_DATABASE_NAME,
  LogDatabase,
  LogStorage,
  logEntryAsText,
  type LogEntry,
  type LogStorageConfig,
} from './log-storage';
export { Logger, loggerDisplayName, type LogRecord, type LogTransport, type NamedLogger } from './logger';
export { routeEngineLogs } from './engine-logs';
