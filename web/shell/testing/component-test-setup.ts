// Component tests run in jsdom, which has no indexed database. Installed before any spec is
// loaded, so a library that captures the database API on import (Dexie) captures this one.
import 'fake-indexeddb/auto';
