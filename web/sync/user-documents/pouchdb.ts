import PouchDBCore from 'pouchdb-core';
import httpAdapter from 'pouchdb-adapter-http';
import idbAdapter from 'pouchdb-adapter-idb';
import replication from 'pouchdb-replication';

import type { PouchStatic } from './pouchdb-api';

// One configured constructor for the whole application: local databases in the browser's
// indexed database, remote ones over HTTP, and replication. Nothing queries by selector: no find plugin.
export const PouchDB = (PouchDBCore as PouchStatic).plugin(idbAdapter).plugin(httpAdapter).plugin(replication);
