#!/usr/bin/env node
// Puts our page (web/) beside a build in DIST and stamps into the service worker the list
// of files it caches and the build's version, a hash of all of them: a new .js, .wasm,
// .data or page file is a new worker with a new cache. Then gives each file its compressed
// copies (compress.js), which the server sends in its place. Usage: install.js DIST
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');
const { compressFile } = require('./compress');

const page = path.resolve(__dirname, '../../web');
const GAME = ['errand-city.js', 'errand-city.wasm', 'errand-city.data'];

async function main(argv) {
  if (argv.length !== 1) throw new Error('usage: install.js DIST');
  const dist = path.resolve(argv[0]);
  for (const f of GAME)
    if (!fs.existsSync(path.join(dist, f))) throw new Error(`${dist}: ${f} is missing: build the game first (scripts/web.sh build)`);
  fs.cpSync(page, dist, { recursive: true });
  const hash = crypto.createHash('sha256');
  const files = [...GAME, ...listFiles(page)].sort();
  for (const f of files) hash.update(f + '\0').update(fs.readFileSync(path.join(dist, f)));
  const version = hash.digest('hex').slice(0, 16);
  const sw = path.join(dist, 'sw.js');
  const text = fs.readFileSync(sw, 'utf8');
  if (!text.includes("'__BUILD__'") || !text.includes("['__FILES__']")) throw new Error(`${sw}: no placeholders to stamp`);
  const cached = ['./', ...files.filter((f) => f !== 'sw.js')];
  fs.writeFileSync(sw, text.replace("'__BUILD__'", `'${version}'`).replace("['__FILES__']", JSON.stringify(cached)));
  const sizes = await Promise.all(files.map((f) => compressFile(path.join(dist, f))));
  const sent = files.reduce((n, f, i) => n + (sizes[i]['.br'] ?? fs.statSync(path.join(dist, f)).size), 0);
  console.log(`web page: ${dist} (build ${version}, ${(sent / 1e6).toFixed(2)} MB as brotli)`);
}

// Paths of the files under `dir`, relative to it, with / between folders.
function listFiles(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? listFiles(path.join(dir, e.name), prefix + e.name + '/') : [prefix + e.name]);
}

main(process.argv.slice(2)).catch((e) => {
  console.error('install.js: ' + e.message);
  process.exit(1);
});
