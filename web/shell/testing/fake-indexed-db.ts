import Dexie from 'dexie';
import { IDBKeyRange, indexedDB } from 'fake-indexeddb';

/**
 * Puts the in-memory IndexedDB in place for a component test. The test files share their modules,
 * so a side-effect import would reach only the first file that runs; this is called per test.
 */
export function useFakeIndexedDB(): void {
  Object.assign(globalThis, { indexedDB, IDBKeyRange });
  Dexie.dependencies.indexedDB = indexedDB;
  Dexie.dependencies.IDBKeyRange = IDBKeyRange;
}
