// Component tests run without a browser database. Installed before any spec module loads: the
// database library takes the indexed database when it is first imported, and the bundler may load
// it from a chunk shared by several specs ahead of a spec's own first import.
import 'fake-indexeddb/auto';
