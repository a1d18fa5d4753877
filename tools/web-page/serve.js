#!/usr/bin/env node
// Serves a web build (build-web/dist) on 127.0.0.1 with the MIME types browsers insist
// on (application/wasm for streaming compilation). Only files inside the folder are served:
// a path that leaves it, through .. or a link, is refused. Usage: serve.js DIST [PORT]
// (PORT 0 picks a free one; the line "serving ... at URL" says which).
//
// Sent as a static host should (docs/web-hosting.md): the brotli or gzip copy made at
// build time (compress.js) where the browser accepts it, validators (ETag, Last-Modified)
// answered with 304, and "no-cache": the browser keeps its copy but asks each time
// whether it is still current, since the names carry no version.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { ENCODINGS } = require('./compress');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};
const MAX_URL = 2048;

function refuse(res, code, why) {
  res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8' });
  res.end(why + '\n');
}

// The file under `root` that `url` names, or a refusal [code, why].
function resolve(root, url) {
  if (url.length > MAX_URL) return [414, 'the address is too long'];
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://x').pathname);
  } catch {
    return [400, 'the address does not decode'];
  }
  if (name.includes('\0')) return [400, 'the address holds a NUL'];
  if (name.endsWith('/')) name += 'index.html';
  const file = path.resolve(root, '.' + path.posix.normalize(name));
  if (file !== root && !file.startsWith(root + path.sep)) return [403, 'outside the served folder'];
  let real;
  try {
    real = fs.realpathSync(file);
  } catch {
    return [404, 'not found'];
  }
  if (real !== root && !real.startsWith(root + path.sep)) return [403, 'outside the served folder'];
  if (!fs.statSync(real).isFile()) return [404, 'not found'];
  return real;
}

// The encodings an Accept-Encoding header allows, by name, with their weights: "br;q=0"
// refuses brotli, "*" stands for any not named.
function accepted(header) {
  const weights = new Map();
  for (const part of String(header || '').split(',').slice(0, 32)) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => /^\s*q\s*=\s*([0-9.]{1,5})\s*$/.exec(p)).find(Boolean);
    weights.set(name, q ? Number(q[1]) : 1);
  }
  return (name) => (weights.has(name) ? weights.get(name) : weights.get('*') ?? 0) > 0;
}

// What to send for `file`: the first compressed copy the request accepts that is at
// least as new as the file (an older one belongs to a build since replaced), or the file.
function variant(file, acceptEncoding) {
  const original = fs.statSync(file);
  const allows = accepted(acceptEncoding);
  for (const { name, suffix } of ENCODINGS) {
    if (!allows(name)) continue;
    let stat;
    try {
      stat = fs.statSync(file + suffix);
    } catch {
      continue;
    }
    if (stat.isFile() && stat.mtimeMs >= original.mtimeMs) return { path: file + suffix, stat, encoding: name, original };
  }
  return { path: file, stat: original, encoding: null, original };
}

// A validator for one encoding of one version of the file: size and time of change of
// what is sent, and the encoding, as a strong tag.
const etagOf = (v) => `"${v.stat.size.toString(16)}-${Math.floor(v.stat.mtimeMs).toString(16)}${v.encoding ? '-' + v.encoding : ''}"`;

// Whether the browser's copy is current: If-None-Match when given, else If-Modified-Since.
function notModified(req, etag, modified) {
  const tags = req.headers['if-none-match'];
  if (tags !== undefined) return tags.split(',').some((t) => t.trim().replace(/^W\//, '') === etag || t.trim() === '*');
  const since = Date.parse(req.headers['if-modified-since'] || '');
  return Number.isFinite(since) && Math.floor(modified / 1000) * 1000 <= since;
}

function startServer(dist, port = 0) {
  const root = fs.realpathSync(path.resolve(dist));
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') return refuse(res, 405, 'only GET and HEAD');
    const file = resolve(root, req.url);
    if (Array.isArray(file)) return refuse(res, file[0], file[1]);
    const sent = variant(file, req.headers['accept-encoding']);
    const etag = etagOf(sent);
    const headers = {
      'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
      // The browser keeps the file but asks whether it is current before each use; the
      // service worker keeps the offline copy.
      'Cache-Control': 'no-cache',
      ETag: etag,
      'Last-Modified': sent.original.mtime.toUTCString(),
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (notModified(req, etag, sent.original.mtimeMs)) {
      res.writeHead(304, headers);
      return res.end();
    }
    if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
    headers['Content-Length'] = sent.stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(sent.path).on('error', () => res.destroy()).pipe(res);
  });
  return new Promise((ready, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ready(server));
  });
}

module.exports = { startServer };

if (require.main === module) {
  const [dist, portText = '8080'] = process.argv.slice(2);
  const port = /^[0-9]{1,5}$/.test(portText) ? Number(portText) : NaN;
  if (!dist || !(port <= 65535)) {
    console.error('usage: serve.js DIST [PORT]  (PORT a number from 0 to 65535)');
    process.exit(2);
  }
  if (!fs.existsSync(path.join(dist, 'index.html'))) {
    console.error(`serve.js: ${dist} has no index.html: build it first (scripts/web.sh build)`);
    process.exit(1);
  }
  startServer(dist, port).then((s) => {
    console.log(`serving ${path.resolve(dist)} at http://127.0.0.1:${s.address().port}/`);
  }, (e) => {
    console.error(`serve.js: cannot listen on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  });
}
