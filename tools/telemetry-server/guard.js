// Who may use the server: the admin token and the dashboard's cookie, the Host names
// and browser origins it answers to, open sockets per address, and request bodies.
'use strict';

const crypto = require('crypto');
const fs = require('fs');

const MIN_TOKEN_LENGTH = 16;
const COOKIE = 'telemetry_admin';
const COOKIE_SECONDS = 12 * 3600;
const LOOPBACK_HOSTS = ['localhost', '127.0.0.1', '::1'];

// The admin token from a file (its first line) or from the environment; null when neither.
function loadToken(file, env) {
  let token = null;
  if (file) token = fs.readFileSync(file, 'utf8').split('\n')[0].trim();
  else if (env !== undefined && env !== '') token = env.trim();
  if (token !== null && token.length < MIN_TOKEN_LENGTH) {
    throw new Error(`the admin token must be at least ${MIN_TOKEN_LENGTH} characters`);
  }
  return token;
}

// Equal texts, in a time that does not depend on where they differ (nor on their length:
// both are hashed first).
function sameSecret(a, b) {
  const ha = crypto.createHash('sha256').update(String(a)).digest();
  const hb = crypto.createHash('sha256').update(String(b)).digest();
  return crypto.timingSafeEqual(ha, hb);
}

// The host name of a Host header: "[::1]:3000" -> "::1", "Example.com." -> "example.com".
function hostName(header) {
  if (typeof header !== 'string' || header === '') return null;
  let name = header.trim().toLowerCase();
  if (name.startsWith('[')) {
    const end = name.indexOf(']');
    if (end < 0) return null;
    name = name.slice(1, end);
  } else {
    const colon = name.lastIndexOf(':');
    if (colon >= 0 && name.indexOf(':') === colon) name = name.slice(0, colon);
  }
  return name.replace(/\.$/, '');
}

class Guard {
  constructor({ token, hosts, origins, tls }) {
    this.token = token;
    this.hosts = new Set((hosts.length ? hosts : LOOPBACK_HOSTS).map((h) => hostName(h)));
    this.origins = new Set(origins.map((o) => o.replace(/\/$/, '').toLowerCase()));
    this.tls = tls;
    // The cookie is signed with a key made from the token, so that every node sharing
    // the token accepts it and none needs to remember sessions.
    this.cookieKey = token ? crypto.createHmac('sha256', 'dashboard cookie').update(token).digest() : null;
  }

  hostAllowed(req) {
    const name = hostName(req.headers.host);
    return name !== null && this.hosts.has(name);
  }

  // The native client sends no Origin; a browser always does, and only the configured
  // ones (the web build's own) may open a connection.
  originAllowed(req) {
    const origin = req.headers.origin;
    if (origin === undefined) return true;
    return this.origins.has(String(origin).replace(/\/$/, '').toLowerCase());
  }

  // How the request carries the admin token: 'bearer' (the header), 'cookie' (the signed
  // cookie of the dashboard), or false.
  authorized(req) {
    if (!this.token) return false;
    const header = req.headers.authorization;
    if (typeof header === 'string' && header.startsWith('Bearer ')) {
      return sameSecret(header.slice(7).trim(), this.token) && 'bearer';
    }
    const cookie = cookies(req)[COOKIE];
    return cookie !== undefined && this.cookieValid(cookie) && 'cookie';
  }

  // Whether a browser sent the request from this server's own pages. A cookie goes with
  // requests from any port of the same host (SameSite does not tell ports apart), so what
  // a cookie may change also needs this.
  fromOwnPage(req) {
    const origin = req.headers.origin;
    if (origin !== undefined) return origin === `${this.tls ? 'https' : 'http'}://${req.headers.host}`;
    const site = req.headers['sec-fetch-site'];
    return site === undefined || site === 'same-origin' || site === 'none';
  }

  // Whether the request tries a token in an Authorization header.
  triesBearer(req) {
    const header = req.headers.authorization;
    return typeof header === 'string' && header.startsWith('Bearer ');
  }

  signIn(token) {
    return Boolean(this.token) && typeof token === 'string' && sameSecret(token, this.token);
  }

  cookieHeader() {
    const expires = Math.floor(Date.now() / 1000) + COOKIE_SECONDS;
    const value = `${expires}.${this.sign(String(expires))}`;
    return `${COOKIE}=${value}; Path=/admin; HttpOnly; SameSite=Strict; Max-Age=${COOKIE_SECONDS}` +
           (this.tls ? '; Secure' : '');
  }

  sign(text) {
    return crypto.createHmac('sha256', this.cookieKey).update(text).digest('base64url');
  }

  cookieValid(value) {
    const dot = value.indexOf('.');
    if (dot < 0) return false;
    const expires = value.slice(0, dot);
    if (!/^\d{1,12}$/.test(expires) || Number(expires) * 1000 < Date.now()) return false;
    return sameSecret(value.slice(dot + 1), this.sign(expires));
  }
}

function cookies(req) {
  const out = {};
  const header = req.headers.cookie;
  if (typeof header !== 'string') return out;
  for (const part of header.split(';')) {
    const eq = part.indexOf('=');
    if (eq > 0) out[part.slice(0, eq).trim()] = part.slice(eq + 1).trim();
  }
  return out;
}

// Open TCP sockets per remote address, HTTP and WebSocket alike (a WebSocket is an
// upgraded HTTP socket): past the cap a new socket is closed at once.
class SocketCap {
  constructor(max) {
    this.max = max;
    this.open = new Map();
    this.refused = 0;
  }

  attach(server) {
    server.on('connection', (socket) => {
      const address = socket.remoteAddress || '';
      const n = this.open.get(address) || 0;
      if (this.max > 0 && n >= this.max) {
        this.refused++;
        socket.destroy();
        return;
      }
      this.open.set(address, n + 1);
      socket.once('close', () => {
        const left = (this.open.get(address) || 1) - 1;
        if (left === 0) this.open.delete(address);
        else this.open.set(address, left);
      });
    });
  }
}

// Wrong admin tokens per remote address (the sign-in form and bearer headers alike): past
// `max` in a minute, the address may try no token until the oldest of them is a minute
// old, so that a token cannot be guessed at the speed of the network.
class SignInLimit {
  constructor(max, windowMs = 60000) {
    this.max = max;
    this.windowMs = windowMs;
    this.failures = new Map();  // address -> times of its recent failures, oldest first
  }

  // Seconds until the address may try again; 0 when it may now.
  waitSeconds(address, now = Date.now()) {
    if (this.max <= 0) return 0;
    const times = this.recent(address, now);
    if (times.length < this.max) return 0;
    return Math.max(1, Math.ceil((times[0] + this.windowMs - now) / 1000));
  }

  fail(address, now = Date.now()) {
    if (this.max <= 0) return;
    const times = this.recent(address, now);
    times.push(now);
    if (times.length > this.max) times.shift();
    this.failures.delete(address);  // to the end of the Map's order: the oldest go first below
    this.failures.set(address, times);
    if (this.failures.size > 100000) {
      // Oldest last failure first: the expired go, then, if still too many, the oldest.
      for (const [a, t] of this.failures) {
        if (this.failures.size <= 100000 && t[t.length - 1] + this.windowMs > now) break;
        this.failures.delete(a);
      }
    }
  }

  recent(address, now) {
    const times = this.failures.get(address) || [];
    while (times.length > 0 && times[0] + this.windowMs <= now) times.shift();
    if (times.length === 0) this.failures.delete(address);
    return times;
  }
}

class BodyTooLarge extends Error {}

// A request body of at most `max` bytes, parsed by `parse`; past the limit the promise is
// rejected with BodyTooLarge and the rest is not read.
function readBody(req, max, parse) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    let done = false;
    req.on('data', (chunk) => {
      if (done) return;
      size += chunk.length;
      if (size > max) {
        done = true;
        req.pause();
        reject(new BodyTooLarge(`the request body is over the limit of ${max} bytes`));
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => {
      if (done) return;
      done = true;
      try {
        resolve(parse(Buffer.concat(chunks).toString('utf8')));
      } catch (e) {
        reject(e);
      }
    });
    req.on('error', (e) => {
      if (!done) reject(e);
      done = true;
    });
  });
}

// Closing a socket that still has a client's bytes unread sends a reset, and a reset can
// reach the client before it reads the answer: a 413 would be lost. So after such an
// answer the server sends its end, then reads and drops what still comes, until the
// client ends too, maxBytes more have come or ms have passed.
function lingerAfterAnswer(req, maxBytes = 32 << 20, ms = 5000) {
  const socket = req.socket;
  socket.destroySoon = function lingeringClose() {
    socket.end();
    let left = maxBytes;
    const stop = () => {
      clearTimeout(timer);
      socket.destroy();
    };
    const timer = setTimeout(stop, ms);
    socket.on('data', (chunk) => {
      left -= chunk.length;
      if (left <= 0) stop();
    });
    socket.once('end', stop);
    req.resume();
    socket.resume();
  };
}

module.exports = { Guard, SocketCap, SignInLimit, BodyTooLarge, loadToken, sameSecret, hostName, readBody,
                   lingerAfterAnswer, LOOPBACK_HOSTS };
