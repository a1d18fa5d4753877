// Every HTTP request that is not Socket.IO's: the admin API and the dashboard, behind the
// admin token (a bearer header, or the cookie the dashboard's sign-in sets). Without a
// token configured they are off. The endpoints that only tests need exist only with
// --test-endpoints.
'use strict';

const fs = require('fs');
const path = require('path');
const { BodyTooLarge, SignInLimit, lingerAfterAnswer, readBody } = require('./guard');

const PAGE = 1000;  // rows per page of a streamed export
const DASHBOARD_DIR = path.join(__dirname, 'dashboard');
const STATIC = {
  '/admin/dashboard.js': 'application/javascript; charset=utf-8',
  '/admin/dashboard.css': 'text/css; charset=utf-8',
};
const SECURITY_HEADERS = {
  'x-content-type-options': 'nosniff',
  'cache-control': 'no-store',
  'content-security-policy': "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; " +
                             "connect-src 'self'; form-action 'self'; frame-ancestors 'none'",
  'referrer-policy': 'same-origin',
};

function reply(res, status, body, headers = {}) {
  const text = JSON.stringify(body);
  res.writeHead(status, { ...SECURITY_HEADERS, 'content-type': 'application/json', 'content-length': Buffer.byteLength(text),
                          ...headers });
  res.end(text);
}

function send(res, status, type, text, headers = {}) {
  res.writeHead(status, { ...SECURITY_HEADERS, 'content-type': type, 'content-length': Buffer.byteLength(text),
                          ...headers });
  res.end(text);
}

function drained(res) {
  return new Promise((resolve) => {
    const done = () => {
      res.off('drain', done);
      res.off('close', done);
      resolve();
    };
    res.on('drain', done);
    res.on('close', done);
  });
}

// A JSON array written a page at a time: neither the memory of the whole answer nor the
// event loop for long. `page(since, n)` gives rows ordered by id; `text(row)` one element.
async function streamRows(url, res, page, text) {
  let since = Number(url.searchParams.get('since') || 0);
  const limitText = url.searchParams.get('limit');
  let left = limitText === null ? Infinity : Number(limitText);
  if (!Number.isFinite(since) || !(left >= 0)) return reply(res, 400, { error: 'since and limit must be numbers' });
  res.writeHead(200, { ...SECURITY_HEADERS, 'content-type': 'application/json' });
  let first = true;
  res.write('[');
  while (left > 0 && !res.destroyed) {
    const rows = await page(since, Math.min(PAGE, left));
    if (rows.length === 0) break;
    let out = '';
    for (const r of rows) {
      out += (first ? '' : ',') + text(r);
      first = false;
    }
    since = Number(rows[rows.length - 1].id);
    left -= rows.length;
    if (!res.write(out)) await drained(res);
    else await new Promise(setImmediate);  // let the sockets be served between pages
  }
  res.end(']');
  return undefined;
}

const orNull = (v) => (v === null || v === undefined ? 'null' : String(Number(v)));

const eventText = (r) => '{"id":' + r.id + ',"event":' + JSON.stringify(r.event) + ',"payload":' +
  (r.payload === null ? 'null' : r.payload) + ',"receivedAt":' + r.received_at + ',"socketId":' +
  JSON.stringify(r.socket_id) + ',"query":' + r.query + ',"device":' + orNull(r.device_code) + ',"session":' +
  orNull(r.session_id) + '}';

const connectionText = (r) => JSON.stringify({
  id: Number(r.id), socketId: r.socket_id, query: JSON.parse(r.query), address: r.address,
  connectedAt: Number(r.connected_at), disconnectedAt: r.disconnected_at === null ? null : Number(r.disconnected_at),
  reason: r.reason, device: r.device_code === null ? null : Number(r.device_code),
  session: r.session_id === null ? null : Number(r.session_id),
});

function signInPage(message = '') {
  const note = message ? `<p class="error">${message}</p>` : '';
  return `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Errand City telemetry</title>
<link rel="stylesheet" href="/admin/dashboard.css"></head><body class="signin">
<form method="post" action="/admin/login"><h1>Errand City telemetry</h1>${note}
<label>Admin token <input type="password" name="token" autocomplete="current-password" autofocus></label>
<button type="submit">Sign in</button></form></body></html>`;
}

function parseForm(text) {
  const out = {};
  for (const [k, v] of new URLSearchParams(text)) out[k] = v;
  return out;
}

function adminHandler({ opts, guard, store, io, batcher, serverFields, refused }) {
  const maxBody = opts.limits.maxBodyBytes || Infinity;
  const dashboardPage = fs.readFileSync(path.join(DASHBOARD_DIR, 'index.html'), 'utf8');

  // The sockets of one client (?sid=) or of all, on every node.
  const scope = (url) => {
    const sid = url.searchParams.get('sid');
    return sid ? io.in(sid) : io;
  };
  const localTargets = (url) => {
    const sid = url.searchParams.get('sid');
    return [...io.of('/').sockets.values()].filter((s) => !sid || s.id === sid);
  };
  const json = (req) => readBody(req, maxBody, (text) => (text ? JSON.parse(text) : {}));

  const routes = {
    'GET /admin/events': (req, res, url) => {
      const name = url.searchParams.get('event');
      return streamRows(url, res, (since, n) => store.eventsPage(since, name, n), eventText);
    },
    'GET /admin/connections': (req, res, url) => streamRows(url, res, (since, n) => store.connectionsPage(since, n),
                                                            connectionText),
    'GET /admin/stats': async (req, res) => reply(res, 200, { connected: io.of('/').sockets.size,
                                                              counts: await store.counts(), refused: refused() }),
    'GET /admin/api/dashboard': async (req, res, url) => {
      const days = Number(url.searchParams.get('days') || 30);
      if (!Number.isInteger(days) || days < 1 || days > 3660) return reply(res, 400, { error: 'days must be 1 to 3660' });
      const to = Date.now() + 1;
      return reply(res, 200, { store: store.kind, rangeDays: days, ...(await store.dashboard(to - days * 86400000, to)) });
    },
    'POST /admin/force-close': async (req, res, url) => {
      const n = (await scope(url).fetchSockets()).length;
      scope(url).emit('sc_force_close', serverFields());
      return reply(res, 200, { sent: n });
    },
  };
  const testRoutes = {
    'POST /admin/emit': async (req, res, url) => {  // body: {"event": "...", "payload": {...}}
      const body = await json(req);
      if (typeof body.event !== 'string') return reply(res, 400, { error: 'event must be a string' });
      const n = (await scope(url).fetchSockets()).length;
      scope(url).emit(body.event, body.payload);
      return reply(res, 200, { sent: n });
    },
    'POST /admin/raw': async (req, res, url) => {  // body: {"data": "..."}: one raw Engine.IO message packet
      const body = await json(req);
      const sockets = localTargets(url);
      for (const s of sockets) s.conn.send(String(body.data));
      return reply(res, 200, { sent: sockets.length });
    },
    'POST /admin/drop': async (req, res, url) => {  // closes the transport: clients see a lost link and reconnect
      const sockets = localTargets(url);
      for (const s of sockets) s.conn.close();
      return reply(res, 200, { dropped: sockets.length });
    },
  };
  if (opts.testEndpoints) Object.assign(routes, testRoutes);

  const signIns = new SignInLimit(opts.limits.maxSignInFailures);

  return async function admin(req, res) {
    const closeAfter = { connection: 'close' };
    if (!guard.hostAllowed(req)) {
      req.resume();
      return reply(res, 421, { error: 'this server does not answer to that Host' }, closeAfter);
    }
    const url = new URL(req.url, 'http://localhost');
    if (!url.pathname.startsWith('/admin')) return reply(res, 404, { error: `no route ${url.pathname}` }, closeAfter);
    if (!guard.token) return reply(res, 404, { error: 'the admin API is off: no admin token is configured' }, closeAfter);
    const route = `${req.method} ${url.pathname}`;
    try {
      // The sign-in page and its style are open; everything else needs the token.
      if (route === 'GET /admin/dashboard.css') {
        return send(res, 200, STATIC[url.pathname], fs.readFileSync(path.join(DASHBOARD_DIR, 'dashboard.css'), 'utf8'));
      }
      // A token tried in a header counts against the address as a sign-in does, on every
      // route (the dashboard's page would tell a right guess from a wrong one too).
      const address = req.socket.remoteAddress || '';
      const bearer = guard.triesBearer(req);
      const wait = bearer || route === 'POST /admin/login' ? signIns.waitSeconds(address) : 0;
      if (wait > 0) {
        req.resume();
        const why = `too many wrong tokens from this address; try again in ${wait} s`;
        const headers = { 'retry-after': String(wait), ...closeAfter };
        if (bearer) return reply(res, 429, { error: why }, headers);
        return send(res, 429, 'text/html; charset=utf-8', signInPage(`Too many wrong tokens; try again in ${wait} s.`),
                    headers);
      }
      const how = guard.authorized(req);
      if (!how && bearer) signIns.fail(address);
      if (route === 'GET /admin' || route === 'GET /admin/') {
        if (!how) return send(res, 200, 'text/html; charset=utf-8', signInPage());
        return send(res, 200, 'text/html; charset=utf-8', dashboardPage);
      }
      if (route === 'POST /admin/login') {
        if (!guard.fromOwnPage(req)) return reply(res, 403, { error: 'sign in from the dashboard page' }, closeAfter);
        const form = await readBody(req, 4096, parseForm);
        if (!guard.signIn(form.token)) {
          signIns.fail(address);
          return send(res, 401, 'text/html; charset=utf-8', signInPage('Wrong token.'));
        }
        return send(res, 303, 'text/plain', '', { location: '/admin/', 'set-cookie': guard.cookieHeader() });
      }
      if (!how) {
        return reply(res, 401, { error: 'the admin API needs Authorization: Bearer TOKEN' },
                     { 'www-authenticate': 'Bearer', ...closeAfter });
      }
      if (how === 'cookie' && req.method !== 'GET' && !guard.fromOwnPage(req)) {
        return reply(res, 403, { error: 'a request from another page may not use the dashboard cookie' }, closeAfter);
      }
      if (route === 'POST /admin/logout') {
        return send(res, 303, 'text/plain', '', { location: '/admin/',
                                                  'set-cookie': 'telemetry_admin=; Path=/admin; HttpOnly; SameSite=Strict; Max-Age=0' });
      }
      if (route === 'GET /admin/dashboard.js') {
        return send(res, 200, STATIC[url.pathname], fs.readFileSync(path.join(DASHBOARD_DIR, 'dashboard.js'), 'utf8'));
      }
      const handle = routes[route];
      if (!handle) return reply(res, 404, { error: `no route ${route}` });
      await batcher.flush();
      return await handle(req, res, url);
    } catch (e) {
      if (e instanceof BodyTooLarge) {
        lingerAfterAnswer(req);
        return reply(res, 413, { error: e.message }, closeAfter);
      }
      if (res.headersSent) return res.destroy();  // a streamed answer cut short
      return reply(res, 400, { error: String(e.message || e) });
    }
  };
}

module.exports = { adminHandler };
