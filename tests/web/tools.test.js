// The page's parameters and the static server, without a browser.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { argumentsFromQuery } = require('../../web/params');
const { startServer } = require('../../tools/web-page/serve');

const SAVE = ['--data-dir', '/save/default'];
const NO_SERVER = ['--set', 'telemetry.url='];

test('page parameters become the game command line; anything else is refused', () => {
  const cases = [
    // query, the page (false: http on 127.0.0.1, true: https on play.example.org),
    // arguments, number of refusals
    ['', false, [...SAVE], 0],
    ['?level=1&autoplay=1&result=1', false, [...SAVE, '--level', '1', '--autoplay', '--result-json'], 0],
    ['?level=40', false, [...SAVE, '--level', '40'], 0],
    ['?autoplay=touch&controls=pedals', false,
      [...SAVE, '--autoplay', '--autoplay-style', 'touch', '--set', 'input.controls=pedals'], 0],
    ['?controls=wheel', false, [...SAVE], 1],
    ['?data=run-2_b', false, ['--data-dir', '/save/run-2_b'], 0],
    ['?telemetry=ws://127.0.0.1:3001/publish/', false, [...SAVE, '--set', 'telemetry.url=ws://127.0.0.1:3001/publish/'], 0],
    ['?telemetry=ws://localhost/publish/', false, [...SAVE, '--set', 'telemetry.url=ws://localhost/publish/'], 0],
    ['?telemetry=wss://play.example.org/publish/', true, [...SAVE, '--set', 'telemetry.url=wss://play.example.org/publish/'], 0],
    ['?telemetry=wss://elsewhere.example.net/publish/', true, [...SAVE], 1],
    ['?telemetry=ws://10.0.0.5:3000/publish/', false, [...SAVE], 1],
    // out of range, not plain decimal, or smuggling another flag
    ['?framelog=60', false, [...SAVE, '--set', 'display.frame_log=60'], 0],
    ['?framelog=0', false, [...SAVE], 1],
    ['?framelog=10001', false, [...SAVE], 1],
    ['?level=0', false, [...SAVE], 1],
    ['?level=41', false, [...SAVE], 1],
    ['?level=01', false, [...SAVE], 1],
    ['?level=1e1', false, [...SAVE], 1],
    ['?level=1%20--autoplay', false, [...SAVE], 1],
    ['?level=', false, [...SAVE], 1],
    ['?autoplay=yes', false, [...SAVE], 1],
    ['?data=../x', false, [...SAVE], 1],
    ['?data=a%2Fb', false, [...SAVE], 1],
    ['?data=' + 'x'.repeat(33), false, [...SAVE], 1],
    ['?telemetry=http://localhost/publish/', false, [...SAVE], 1],
    ['?telemetry=ws://localhost/publish/%20--level', false, [...SAVE], 1],
    ['?telemetry=ws://localhost:99999/publish/', false, [...SAVE], 1],
    ['?telemetry=ws://play.example.org/publish/', true, [...SAVE], 1],
    ['?scene=Start&--headless=1', false, [...SAVE], 2],
    ['?level=2&level=3', false, [...SAVE, '--level', '2'], 1],
    // a long query: what fits in its first 1,024 characters is read, the rest refused
    ['?level=3&' + 'x'.repeat(2000), false, [...SAVE, '--level', '3'], 1],
    ['?' + 'x'.repeat(2000) + '&level=3', false, [...SAVE], 1],
    ['?autoplay=1&' + 'a=1&'.repeat(300) + 'level=3', false, [...SAVE, '--autoplay'], 254],
    // save names the browser's file system cannot keep
    ['?data=__proto__', false, [...SAVE], 1],
    ['?data=constructor', false, [...SAVE], 1],
  ];
  const pages = { false: { host: '127.0.0.1', secure: false }, true: { host: 'play.example.org', secure: true } };
  for (const [query, secure, args, refusals] of cases) {
    const got = argumentsFromQuery(query, pages[secure]);
    // Without a telemetry parameter (and no server configured) the game is told there is none.
    const expected = args.some((a) => a.startsWith('telemetry.url=')) ? args : [...args, ...NO_SERVER];
    assert.deepEqual(got.args, expected, query);
    assert.equal(got.errors.length, refusals, `${query}: ${got.errors.join('; ')}`);
    for (const e of got.errors) assert.match(e, /^page parameters: /);
  }
});

test('the telemetry server the page\'s host configures is used unless a parameter names one', () => {
  const https = { host: 'play.example.org', secure: true };
  const cases = [
    // configured, query, the server the game is given, refusals
    ['', '', '', 0],
    ['wss://reports.example.org/publish/', '', 'wss://reports.example.org/publish/', 0],
    ['wss://reports.example.org/publish/', '?telemetry=wss://play.example.org/publish/', 'wss://play.example.org/publish/', 0],
    ['ws://reports.example.org/publish/', '', '', 1],
    ['wss://reports.example.org/', '', '', 1],
  ];
  for (const [telemetry, query, url, refusals] of cases) {
    const got = argumentsFromQuery(query, { ...https, telemetry });
    assert.deepEqual(got.args, [...SAVE, '--set', 'telemetry.url=' + url], `${telemetry} ${query}`);
    assert.equal(got.errors.length, refusals, got.errors.join('; '));
  }
});

function get(port, target) {
  // A raw request line, so that paths reach the server exactly as written.
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.write(`GET ${target} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`));
    let text = '';
    socket.on('data', (d) => { text += d.toString('latin1'); });
    socket.on('end', () => {
      const [head, ...body] = text.split('\r\n\r\n');
      const [status, ...lines] = head.split('\r\n');
      const headers = Object.fromEntries(lines.map((l) => l.split(': ')).map(([k, v]) => [k.toLowerCase(), v]));
      resolve({ code: Number(status.split(' ')[1]), headers, body: body.join('\r\n\r\n') });
    });
    socket.on('error', reject);
  });
}

test('the server serves the build with its MIME types and nothing outside it', async () => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'errand-serve-'));
  const dist = path.join(tmp, 'dist');
  fs.mkdirSync(path.join(dist, 'icons'), { recursive: true });
  for (const f of ['index.html', 'errand-city.js', 'errand-city.wasm', 'errand-city.data', 'manifest.webmanifest', 'icons/icon-192.png'])
    fs.writeFileSync(path.join(dist, f), 'content of ' + f);
  fs.writeFileSync(path.join(tmp, 'secret.txt'), 'secret');
  fs.symlinkSync(path.join(tmp, 'secret.txt'), path.join(dist, 'link.txt'));
  const server = await startServer(dist, 0);
  try {
    const { port } = server.address();
    assert.equal(server.address().address, '127.0.0.1');
    const served = [
      ['/', 'text/html; charset=utf-8', 'index.html'],
      ['/index.html?level=3', 'text/html; charset=utf-8', 'index.html'],
      ['/errand-city.wasm', 'application/wasm', 'errand-city.wasm'],
      ['/errand-city.js', 'text/javascript; charset=utf-8', 'errand-city.js'],
      ['/errand-city.data', 'application/octet-stream', 'errand-city.data'],
      ['/manifest.webmanifest', 'application/manifest+json', 'manifest.webmanifest'],
      ['/icons/icon-192.png', 'image/png', 'icons/icon-192.png'],
    ];
    for (const [target, type, file] of served) {
      const r = await get(port, target);
      assert.equal(r.code, 200, target);
      assert.equal(r.headers['content-type'], type, target);
      assert.equal(r.body, 'content of ' + file, target);
    }
    // Paths that climb out are read inside the folder (404) or refused (403): never served.
    const refused = [
      ['/../secret.txt', 404], ['/%2e%2e/secret.txt', 404], ['/icons/%2e%2e/%2e%2e/secret.txt', 404],
      ['/..%2fsecret.txt', 404], ['/link.txt', 403], ['/missing.js', 404], ['/icons', 404],
      ['/index.html%00.png', 400], ['/%zz', 400], ['/' + 'a'.repeat(3000), 414],
    ];
    for (const [target, code] of refused) {
      const r = await get(port, target);
      assert.equal(r.code, code, target);
      assert.doesNotMatch(r.body, /secret/, target);
    }
    const post = await new Promise((resolve) => http.request({ port, host: '127.0.0.1', method: 'POST', path: '/' },
      (res) => { res.resume(); resolve(res.statusCode); }).end());
    assert.equal(post, 405);
  } finally {
    server.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

// A raw request with headers of our choosing; the body as bytes.
function request(port, target, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get({ port, host: '127.0.0.1', path: target, headers }, (res) => {
      const chunks = [];
      res.on('data', (d) => chunks.push(d));
      res.on('end', () => resolve({ code: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('the server sends the compressed copy the browser accepts, and 304 for a current copy', async () => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'errand-serve-'));
  const dist = path.join(tmp, 'dist');
  fs.mkdirSync(dist);
  const original = Buffer.from('var game = "' + 'city '.repeat(2000) + '";\n');
  const js = path.join(dist, 'errand-city.js');
  fs.writeFileSync(js, original);
  fs.writeFileSync(path.join(dist, 'icon.png'), 'png bytes');
  const { compressFile } = require('../../tools/web-page/compress');
  const made = await compressFile(js);
  assert.ok(made['.br'] < made['.gz'] && made['.gz'] < original.length, JSON.stringify(made));
  assert.deepEqual(await compressFile(path.join(dist, 'icon.png')), {}, 'no copies of a kind that does not compress');
  const server = await startServer(dist, 0);
  const { port } = server.address();
  try {
    const cases = [
      // Accept-Encoding, the encoding sent
      ['gzip, deflate, br', 'br'],
      ['gzip', 'gzip'],
      ['br;q=0, gzip;q=0.5', 'gzip'],
      ['*', 'br'],
      ['*;q=0, identity', undefined],
      ['', undefined],
    ];
    for (const [accept, encoding] of cases) {
      const r = await request(port, '/errand-city.js', { 'accept-encoding': accept });
      assert.equal(r.code, 200, accept);
      assert.equal(r.headers['content-encoding'], encoding, accept);
      assert.equal(r.headers.vary, 'Accept-Encoding');
      assert.equal(r.headers['content-type'], 'text/javascript; charset=utf-8', accept);
      const body = encoding === 'br' ? zlib.brotliDecompressSync(r.body) : encoding === 'gzip' ? zlib.gunzipSync(r.body) : r.body;
      assert.ok(body.equals(original), accept);
    }

    // The validators: a copy that is current is answered without a body, one per encoding.
    const first = await request(port, '/errand-city.js', { 'accept-encoding': 'br' });
    assert.match(first.headers['cache-control'], /no-cache/);
    assert.ok(first.headers.etag && first.headers['last-modified']);
    const again = await request(port, '/errand-city.js', { 'accept-encoding': 'br', 'if-none-match': first.headers.etag });
    assert.equal(again.code, 304);
    assert.equal(again.body.length, 0);
    const otherEncoding = await request(port, '/errand-city.js', { 'accept-encoding': 'gzip', 'if-none-match': first.headers.etag });
    assert.equal(otherEncoding.code, 200, 'the gzip copy is another version of the file');
    const since = await request(port, '/errand-city.js', { 'if-modified-since': first.headers['last-modified'] });
    assert.equal(since.code, 304);

    // A new build's file beside the copies of the old one: the old copies are not sent.
    const later = new Date(Date.now() + 5000);
    fs.writeFileSync(js, 'var game = "new";\n');
    fs.utimesSync(js, later, later);
    const fresh = await request(port, '/errand-city.js', { 'accept-encoding': 'br, gzip', 'if-none-match': first.headers.etag });
    assert.equal(fresh.code, 200);
    assert.equal(fresh.headers['content-encoding'], undefined);
    assert.equal(fresh.body.toString(), 'var game = "new";\n');
  } finally {
    server.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});
