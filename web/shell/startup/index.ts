export { DisplayConfigModule, DisplayConfigService, PEL_DISPLAY_CONFIG, type PelDisplayConfig } from './display-config';
export { updateDocumentHead } from './document-head';
export { PreFlight, type PreFlightResult } from './pre-flight';
export { markStart, type StartStep } from './start-marks';
