/** The API documentation page the account pages link to: fixed text, no input reaches it. */
export const API_DOCS_HEADERS = {
  'Content-Type': 'text/html; charset=utf-8',
  'Content-Security-Policy': "default-src 'none'; style-src 'unsafe-inline'",
  'X-Content-Type-Options': 'nosniff',
};

export const API_DOCS_PAGE = `<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>API documentation</title>
<style>body{font:15px/1.5 sans-serif;max-width:760px;margin:40px auto;padding:0 16px}code{background:#eee;padding:1px 4px}</style>
</head>
<body>
<h1>API documentation</h1>
<p>Every call below is made to this service's address, followed by the edition's sport key and your user id:
<code>/&lt;sport&gt;/user/&lt;userId&gt;/…</code>. Each request carries the signed-in user's access token in the
<code>Authorization</code> header. Bodies and answers are JSON.</p>
<h2>API tokens</h2>
<ul>
<li><code>GET api-token</code>: your tokens, each with <code>_id</code>, <code>name</code> and <code>prefix</code>.</li>
<li><code>POST api-token</code> with <code>name</code>: creates a token; the answer holds the full <code>token</code> once, and never again.</li>
<li><code>DELETE api-token/&lt;tokenId&gt;</code>: deletes a token.</li>
</ul>
<h2>Webhooks</h2>
<ul>
<li><code>GET webhooks</code>: your webhooks, each with <code>_id</code>, <code>name</code>, <code>url</code> and <code>disabled</code>.</li>
<li><code>POST webhooks</code> with <code>name</code>, <code>url</code> and optionally <code>authToken</code>, which is presented when the address is called and never read back.</li>
<li><code>DELETE webhooks/&lt;webhookId&gt;</code>, <code>POST webhooks/&lt;webhookId&gt;/enable</code> and <code>GET webhooks/&lt;webhookId&gt;/logs</code>.</li>
</ul>
</body>
</html>
`;
