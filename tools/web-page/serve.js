#!/usr/bin/env node
// Serves a web build (build-web/dist) on 127.0.0.1 with the MIME types browsers insist
// on (application/wasm for streaming compilation). Only files inside the folder are served:
// a path that leaves it, through .. or a link, is refused. Usage: serve.js DIST [PORT]
// (PORT 0 picks a free one; the line "serving ... at URL" says which).
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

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

function startServer(dist, port = 0) {
  const root = fs.realpathSync(path.resolve(dist));
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') return refuse(res, 405, 'only GET and HEAD');
    const file = resolve(root, req.url);
    if (Array.isArray(file)) return refuse(res, file[0], file[1]);
    const size = fs.statSync(file).size;
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
      'Content-Length': size,
      // Always asked again: the service worker keeps the offline copy, not the HTTP cache.
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    });
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(file).on('error', () => res.destroy()).pipe(res);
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
