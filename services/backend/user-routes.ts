import { randomUUID } from 'node:crypto';
import { unlinkSync } from 'node:fs';
import { join } from 'node:path';
import express, { type Request, type Response } from 'express';
import multer from 'multer';
import { z } from 'zod';
import { writeFileDurably } from '../storage/json-file.js';
import { publicApiToken, publicResultPage, publicWebhook, type AccountData } from './account-data.js';
import { callerOf } from './caller.js';
import { accessDenied, handle, HttpError, parseWith } from './http-error.js';
import { sportParam } from './sport-key.js';
import { webhookAddressFault } from './webhook-address.js';

const name = z.string().trim().min(1).max(200);
const SLUG = /^[a-z0-9\-._~!$&'*+,=:@]{1,100}$/;
export const slugSchema = z
  .string()
  .regex(SLUG, 'must be lower-case letters, digits or -._~!$&\'*+,=:@')
  .refine((slug) => !/^\.+$/.test(slug), 'must not be dots only');
export const themeSchema = z.enum(['light', 'dark']);
const IMAGE_TYPES: Record<string, string> = { 'image/png': 'png', 'image/jpeg': 'jpg', 'image/gif': 'gif', 'image/webp': 'webp', 'image/svg+xml': 'svg' };
const MAX_IMAGE_BYTES = 5 * 1024 * 1024;

const webhookSchema = z.object({
  name,
  url: z
    .string()
    .max(2048)
    .superRefine((text, context) => {
      const fault = webhookAddressFault(text);
      if (fault) context.addIssue({ code: 'custom', message: fault });
    }),
  authToken: z.string().max(2048).optional(),
});

/** The path's user id must be the caller's (own data only) and its sport a sport key; answers both. */
function ownPath(request: Request, response: Response): { sport: string; userId: string } {
  const userId = request.params['userId'];
  if (userId !== callerOf(response).userId) throw accessDenied();
  return { sport: parseWith(sportParam, request.params['sport'], 'path'), userId };
}

export interface UserRoutesOptions {
  data: AccountData;
  imageDir: string;
  /** Public address of the backend's base, for the header-image addresses of result pages. */
  publicBase: string;
}

/** API tokens, webhooks and the result page of one user, under `/<sport>/user/<userId>`. */
export function userRoutes({ data, imageDir, publicBase }: UserRoutesOptions): express.Router {
  const router = express.Router({ mergeParams: true });
  const upload = multer({ storage: multer.memoryStorage(), limits: { fileSize: MAX_IMAGE_BYTES, files: 1, fields: 10 } });

  router.get('/api-token', handle((request, response) => {
    const { sport, userId } = ownPath(request, response);
    return data.of(userId).apiTokens.filter((token) => token.sport === sport).map(publicApiToken);
  }));

  router.post('/api-token', handle((request, response) => {
    const { sport, userId } = ownPath(request, response);
    const body = parseWith(z.object({ name }), request.body);
    const created = data.createApiToken(userId, sport, body.name);
    return { ...publicApiToken(created), token: created.token };
  }));

  router.delete('/api-token/:tokenId', handle((request, response) => {
    const { sport, userId } = ownPath(request, response);
    const id = request.params['tokenId'];
    const index = data.of(userId).apiTokens.findIndex((token) => token._id === id && token.sport === sport);
    if (index < 0) throw new HttpError(404, 'API token not found');
    data.update(userId, (document) => void document.apiTokens.splice(index, 1));
    return { ok: true };
  }));

  const webhookOf = (request: Request, response: Response) => {
    const { sport, userId } = ownPath(request, response);
    const webhook = data.of(userId).webhooks.find((candidate) => candidate._id === request.params['webhookId'] && candidate.sport === sport);
    if (!webhook) throw new HttpError(404, 'Webhook not found');
    return webhook;
  };

  router.get('/webhooks', handle((request, response) => {
    const { sport, userId } = ownPath(request, response);
    return data.of(userId).webhooks.filter((webhook) => webhook.sport === sport).map(publicWebhook);
  }));

  router.post('/webhooks', handle((request, response) => {
    const { sport, userId } = ownPath(request, response);
    const body = parseWith(webhookSchema, request.body);
    const webhook = { _id: randomUUID(), userId, sport, ...body, disabled: false, logs: [`${new Date().toISOString()} created`] };
    data.update(userId, (document) => document.webhooks.push(webhook));
    return publicWebhook(webhook);
  }));

  router.delete('/webhooks/:webhookId', handle((request, response) => {
    const { _id, userId } = webhookOf(request, response);
    data.update(userId, (document) => void (document.webhooks = document.webhooks.filter((webhook) => webhook._id !== _id)));
    return { ok: true };
  }));

  router.post('/webhooks/:webhookId/enable', handle((request, response) => {
    const { _id, userId } = webhookOf(request, response);
    parseWith(z.object({}), request.body ?? {});
    data.update(userId, (document) => {
      const webhook = document.webhooks.find((candidate) => candidate._id === _id)!;
      webhook.disabled = false;
      webhook.logs.push(`${new Date().toISOString()} enabled`);
    });
    return { ok: true };
  }));

  router.get('/webhooks/:webhookId/logs', handle((request, response) => webhookOf(request, response).logs));

  const pageOf = (request: Request, response: Response) => {
    const { sport, userId } = ownPath(request, response);
    const page = data.of(userId).resultPages.find((candidate) => candidate.sport === sport);
    if (!page) throw new HttpError(404, 'No result page');
    return page;
  };

  router.get('/result/page', handle((request, response) => publicResultPage(pageOf(request, response))));

  router.post('/result/page', handle((request, response) => {
    const { sport, userId } = ownPath(request, response);
    const body = parseWith(z.object({ slug: slugSchema, name }), request.body);
    if (data.of(userId).resultPages.some((page) => page.sport === sport)) throw new HttpError(409, 'The user already has a result page');
    if (data.allResultPages().some((page) => page.sport === sport && page.slug === body.slug)) throw new HttpError(409, 'The slug is taken');
    const page = { _id: randomUUID(), userId, sport, slug: body.slug, name: body.name, themes: {} };
    data.update(userId, (document) => document.resultPages.push(page));
    return publicResultPage(page);
  }));

  router.put('/result/page', handle((request, response) => {
    const { _id, userId } = pageOf(request, response);
    const body = parseWith(z.object({ name }), request.body);
    return publicResultPage(data.update(userId, (document) => {
      const page = document.resultPages.find((candidate) => candidate._id === _id)!;
      page.name = body.name;
      return page;
    }));
  }));

  router.post('/result/page/theme/:themeId/image', upload.single('file'), handle((request, response) => {
    const { _id, slug, sport, userId } = pageOf(request, response);
    const theme = parseWith(themeSchema, request.params['themeId'], 'path');
    const file = request.file;
    if (!file) throw new HttpError(400, 'Invalid request body: the image belongs in the field "file"');
    const extension = IMAGE_TYPES[file.mimetype];
    if (!extension) throw new HttpError(415, 'The header image must be a PNG, JPEG, GIF, WebP or SVG picture');
    const fileName = `${_id}-${theme}.${extension}`;
    writeFileDurably(join(imageDir, fileName), file.buffer, 0o644);
    const headerImage = `${publicBase}/${sport}/result/page/${encodeURIComponent(slug)}/theme/${theme}/image?v=${Date.now()}`;
    return publicResultPage(data.update(userId, (document) => {
      const page = document.resultPages.find((candidate) => candidate._id === _id)!;
      page.themes[theme] = { headerImage, file: fileName };
      return page;
    }));
  }));

  router.delete('/result/page/theme/:themeId/image', handle((request, response) => {
    const { _id, userId } = pageOf(request, response);
    const theme = parseWith(themeSchema, request.params['themeId'], 'path');
    return publicResultPage(data.update(userId, (document) => {
      const page = document.resultPages.find((candidate) => candidate._id === _id)!;
      const old = page.themes[theme];
      if (old) {
        try {
          unlinkSync(join(imageDir, old.file));
        } catch {
          // Already gone.
        }
      }
      delete page.themes[theme];
      return page;
    }));
  }));

  router.use((_request, _response, next) => next(new HttpError(404, 'Not found')));
  return router;
}

