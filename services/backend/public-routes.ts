import { randomUUID } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import express from 'express';
import multer from 'multer';
import { z } from 'zod';
import type { Accounts } from '../identity/accounts.js';
import { API_DOCS_HEADERS, API_DOCS_PAGE } from './api-docs.js';
import { writeFileDurably } from '../storage/json-file.js';
import type { AccountData } from './account-data.js';
import { callerOf } from './caller.js';
import { accessDenied, handle, HttpError, parseWith } from './http-error.js';
import { slugSchema, themeSchema } from './user-routes.js';
import type { TournamentStore } from './tournament-store.js';

const MAX_REPORT_BYTES = 50 * 1024 * 1024;
/** The release notes of this build, served unless the data folder holds the organiser's own `changelog.json`. */
const BUILD_CHANGELOG = fileURLToPath(new URL('./changelog.json', import.meta.url));
const REPORT_FIELDS = ['description', 'email', 'language', 'sport', 'appVersion', 'tournamentId', 'environment'] as const;

const messageSchema = z.object({
  slug: z.string().max(100),
  tournamentId: z.string().min(1).max(512),
  stageId: z.string().max(512),
  entryIds: z.array(z.string().min(1).max(512)).max(1000).optional(),
  title: z.string().max(500),
  message: z.string().max(10_000),
});

export interface PublicRouteOptions {
  dataDir: string;
  data: AccountData;
  accounts: Accounts;
  store: TournamentStore;
  joinableGroups: readonly string[];
  imageDir: string;
}

/** Calls without a user: the clock, the changelog, the API documentation, slug checks and header images. */
export function openRoutes({ dataDir, data, imageDir }: PublicRouteOptions): express.Router {
  const router = express.Router();

  router.post('/time-sync', handle((request) => {
    parseWith(z.object({ id: z.number().finite() }), request.body);
    return { now: Date.now() };
  }));

  router.get('/changelog', handle(() => {
    const own = join(dataDir, 'changelog.json');
    return JSON.parse(readFileSync(existsSync(own) ? own : BUILD_CHANGELOG, 'utf8')) as unknown;
  }));

  router.get('/docs', (_request, response) => {
    response.set(API_DOCS_HEADERS).send(API_DOCS_PAGE);
  });

  router.get('/:sport/result/page/:slug/exists', handle((request) => {
    const slug = parseWith(slugSchema, request.params['slug'], 'path');
    return { exists: data.allResultPages().some((page) => page.sport === request.params['sport'] && page.slug === slug) };
  }));

  router.get('/:sport/result/page/:slug/theme/:themeId/image', (request, response, next) => {
    const page = data.allResultPages().find((candidate) => candidate.sport === request.params['sport'] && candidate.slug === request.params['slug']);
    // Only the themes themselves: a name like `__proto__` or `toString` is a member of every object.
    const themeId = themeSchema.safeParse(request.params['themeId']);
    const theme = page && themeId.success ? page.themes[themeId.data] : undefined;
    if (!theme) return next(new HttpError(404, 'No such image'));
    response.sendFile(join(imageDir, theme.file), { headers: { 'Content-Security-Policy': "default-src 'none'; style-src 'unsafe-inline'", 'X-Content-Type-Options': 'nosniff' } });
  });

  return router;
}

/** Calls of a signed-in user that are not under `/<sport>/user/<id>`. */
export function signedInRoutes({ dataDir, data, accounts, store, joinableGroups }: PublicRouteOptions): express.Router {
  const router = express.Router();
  const upload = multer({ storage: multer.memoryStorage(), limits: { fileSize: MAX_REPORT_BYTES, files: 1, fields: 20, fieldSize: 5 * 1024 * 1024 } });

  router.post('/bug-reports', upload.single('file'), handle((request, response) => {
    const fields = parseWith(z.record(z.string(), z.string()), request.body ?? {});
    const id = `${new Date().toISOString().replace(/[:.]/g, '-')}-${randomUUID()}`;
    const dir = join(dataDir, 'bug-reports', id);
    const kept = Object.fromEntries(REPORT_FIELDS.filter((field) => field in fields).map((field) => [field, fields[field]]));
    writeFileDurably(join(dir, 'fields.json'), JSON.stringify({ ...kept, userId: callerOf(response).userId }, null, 2));
    if (request.file) writeFileDurably(join(dir, 'report.zip'), request.file.buffer);
    console.log(`bug report ${id} stored`);
    // The program reads `reportId`; `id` stays for callers of the first answer.
    return { ok: true, id, reportId: id };
  }));

  router.post('/tournaments/:tournamentId/message', handle((request, response) => {
    const body = parseWith(messageSchema, request.body);
    const caller = callerOf(response);
    if (body.tournamentId !== request.params['tournamentId']) throw new HttpError(400, 'Invalid request body.tournamentId: must be the tournament of the path');
    const page = data.allResultPages().find((candidate) => candidate.slug === body.slug);
    if (!page || page.userId !== caller.userId) throw accessDenied();
    const owner = store.ownerOf(page.sport, body.tournamentId);
    if (owner && owner !== caller.userId) throw accessDenied();
    const file = join(dataDir, 'messages', `${Buffer.from(body.tournamentId).toString('hex')}.json`);
    const earlier = existsSync(file) ? (JSON.parse(readFileSync(file, 'utf8')) as unknown[]) : [];
    writeFileDurably(file, JSON.stringify([...earlier, { ...body, sentAt: new Date().toISOString() }]));
    return { ok: true };
  }));

  const groupRoute = (join: boolean) =>
    handle((request, response) => {
      const group = request.params['group'];
      if (!joinableGroups.includes(group)) throw new HttpError(403, `The group "${group}" cannot be joined or left here`);
      const account = accounts.bySub(callerOf(response).userId);
      if (!account) throw new HttpError(404, 'User not found');
      const groups = join ? [...account.groups, group] : account.groups.filter((candidate) => candidate !== group);
      accounts.setGroups(account.sub, groups);
      return { groups: accounts.bySub(account.sub)!.groups };
    });
  router.put('/users/me/groups/:group', groupRoute(true));
  router.delete('/users/me/groups/:group', groupRoute(false));

  return router;
}
