import { setImmediate as afterOthers } from 'node:timers/promises';

/**
 * Elements of a long request handled between two turns of the other requests: the work of one slice
 * (checking, comparing) stays within a few milliseconds.
 */
export const SLICE = 1000;

/** Lets the requests that arrived meanwhile run before the next slice. */
export const nextSlice = () => afterOthers();
