// The web build in headless Chromium, as a player gets it: the page served by our server,
// the game's own output read from the console, the reference telemetry server as the
// peer. One browser for all the cases; each case waits on the game's lines, not on time.
// The game's cases are skipped when there is no web build (scripts/web.sh build); the
// offline cache is tried on a stand-in build.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');
const { execFileSync, spawn: spawnChild } = require('node:child_process');
const { launchBrowser } = require('./browser');
const { startServer } = require('../../tools/web-page/serve');

const repo = path.resolve(__dirname, '../..');
const dist = process.env.ERRAND_WEB_DIST || path.join(repo, 'build-web/dist');
const noBuild = ['errand-city.js', 'errand-city.wasm', 'errand-city.data', 'index.html']
  .some((f) => !fs.existsSync(path.join(dist, f)));
// scripts/test.sh builds the web build first and sets ERRAND_WEB_REQUIRED=1: there a
// missing build fails the cases; by hand without one they are skipped.
const required = process.env.ERRAND_WEB_REQUIRED === '1';
const noBuildText = `no web build in ${dist} (scripts/web.sh build)`;
const skip = noBuild && !required && noBuildText;

const LOAD_MS = 30000;   // page load to a scene on screen, on a busy two-core machine
const LEVEL_MS = 50000;  // level 1 under the autopilot: about 20 s of game time

let tmp, web, telemetry, browser;

// The reference telemetry server on a free port, with the level reports switched on; it
// takes WebSocket connections from the page's origin, and the admin token below.
const adminToken = 'errand-web-test-admin-token';
async function startTelemetry(dir, pageOrigin) {
  const config = path.join(dir, 'telemetry.json');
  fs.writeFileSync(config, JSON.stringify({ clientConfig: { logLevel: true } }));
  const child = spawnChild(process.execPath, [path.join(repo, 'tools/telemetry-server/server.js'), '--port', '0',
    '--db', path.join(dir, 'telemetry.sqlite3'), '--config', config, '--allow-origin', pageOrigin, '--quiet'],
  { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, TELEMETRY_ADMIN_TOKEN: adminToken } });
  const first = await new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`the telemetry server exited (${code})`)));
    readline.createInterface({ input: child.stdout }).once('line', resolve);
  });
  const m = /^listening on 127\.0\.0\.1:(\d+)$/.exec(first);
  if (!m) throw new Error('the telemetry server said: ' + first);
  return { child, port: Number(m[1]) };
}

// The page parameter that points the game at the test's telemetry server (never at
// whatever else listens on the default port).
const telemetryParam = () => 'telemetry=' + encodeURIComponent(`ws://127.0.0.1:${telemetry.port}/publish/`);

// The events of one name the telemetry server has stored.
async function storedEvents(name) {
  const res = await fetch(`http://127.0.0.1:${telemetry.port}/admin/events?event=${name}`,
                          { headers: { authorization: `Bearer ${adminToken}` } });
  return res.json();
}

// Waits for `name` to be stored: the server's own answer, asked again each time the
// previous answer arrives, until `ms` have passed.
async function waitForStored(name, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const rows = await storedEvents(name);
    if (rows.length > 0 || Date.now() > end) return rows;
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A small landscape screen: the browser draws in software, and a quarter of 1280x720 is
// four times fewer pixels a frame on a two-core machine.
const SCREEN = { width: 640, height: 360 };
// A point given on a 1280x720 screen, on SCREEN (the game's layout scales with the screen).
const at = (x, y) => [x * SCREEN.width / 1280, y * SCREEN.height / 720];

// A page in its own browser context (its own saves), with every console line kept and
// waiters for the lines to come.
async function openPage(viewport = SCREEN) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const lines = [];
  const waiters = [];
  page.on('console', (m) => {
    const line = m.text();
    lines.push(line);
    for (const w of [...waiters]) {
      if (!w.pattern.test(line)) continue;
      waiters.splice(waiters.indexOf(w), 1);
      clearTimeout(w.timer);
      w.resolve(line);
    }
  });
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  const waitForLine = (pattern, ms, from = lines.length) => {
    const seen = lines.slice(from).find((l) => pattern.test(l));
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = { pattern, resolve };
      waiters.push(w);
      w.timer = setTimeout(() => {
        waiters.splice(waiters.indexOf(w), 1);
        reject(new Error(`no console line ${pattern} within ${ms} ms; the last lines:\n  ` + lines.slice(-15).join('\n  ')));
      }, ms);
    });
  };
  const open = (query) => {
    const from = lines.length;
    return page.goto(`http://127.0.0.1:${web.address().port}/index.html${query}`).then(() => from);
  };
  return { context, page, lines, waitForLine, open };
}

// Waits `n` of the page's frames.
const frames = (page, n) => page.evaluate((n) => new Promise((done) => {
  const step = () => (--n <= 0 ? done() : requestAnimationFrame(step));
  requestAnimationFrame(step);
}), n);

// The share of pixels of a PNG screenshot within `tolerance` of each colour.
async function colourShares(page, png, colours, tolerance = 40) {
  return page.evaluate(async (src, colours, tolerance) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const { data } = g.getImageData(0, 0, img.width, img.height);
    const counts = colours.map(() => 0);
    for (let i = 0; i < data.length; i += 4)
      colours.forEach(([r, gr, b], k) => {
        if (Math.abs(data[i] - r) + Math.abs(data[i + 1] - gr) + Math.abs(data[i + 2] - b) < tolerance) counts[k]++;
      });
    return counts.map((n) => n / (img.width * img.height));
  }, 'data:image/png;base64,' + Buffer.from(png).toString('base64'), colours, tolerance);
}

// The share of pixels that differ between two screenshots of the same size.
async function changedShare(page, a, b) {
  return page.evaluate(async (a, b) => {
    const read = async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const [x, y] = [await read(a), await read(b)];
    let changed = 0;
    for (let i = 0; i < x.length; i += 4)
      if (Math.abs(x[i] - y[i]) + Math.abs(x[i + 1] - y[i + 1]) + Math.abs(x[i + 2] - y[i + 2]) > 30) changed++;
    return changed / (x.length / 4);
  }, ...[a, b].map((p) => 'data:image/png;base64,' + Buffer.from(p).toString('base64')));
}

before(async () => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'errand-web-test-'));
  browser = await launchBrowser();
  if (noBuild) return;
  web = await startServer(dist, 0);
  telemetry = await startTelemetry(tmp, `http://127.0.0.1:${web.address().port}`);
});

after(async () => {
  if (browser) await browser.close();
  if (web) web.close();
  if (telemetry) telemetry.child.kill();
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

test('the page opens on the home screen with its showroom', { skip, timeout: LOAD_MS + 10000 }, async (t) => {
  assert.ok(!noBuild, noBuildText);
  const p = await openPage();
  const from = await p.open(`?data=home&${telemetryParam()}`);
  await p.waitForLine(/^scene shown: Home$/, LOAD_MS, from);
  // The showroom has started once it has picked the car to show.
  await p.waitForLine(/index id car:0/, 10000, from);
  await frames(p.page, 10);
  const shot = await p.page.screenshot({ type: 'png' });
  // The showroom's dark blue room, the first car's teal paint and the orange Play button.
  const [room, paint, play] = await colourShares(p.page, shot, [[33, 38, 60], [55, 197, 188], [255, 158, 28]], 60);
  t.diagnostic(`room ${(room * 100).toFixed(1)}%, paint ${(paint * 100).toFixed(1)}%, play ${(play * 100).toFixed(1)}%`);
  assert.ok(room > 0.3, `room colour on ${(room * 100).toFixed(1)}% of the screen`);
  assert.ok(paint > 0.01, `car paint on ${(paint * 100).toFixed(1)}% of the screen`);
  assert.ok(play > 0.04, `Play button orange on ${(play * 100).toFixed(1)}% of the screen`);
  assert.ok(!p.lines.some((l) => /^page parameters:/.test(l)), 'the page took its parameters');
  await p.context.close();
});

test('the autopilot wins level 1, the level reaches the telemetry server, and the coins survive a reload',
  { skip, timeout: LOAD_MS * 2 + LEVEL_MS + 20000 }, async () => {
    assert.ok(!noBuild, noBuildText);
    const p = await openPage();
    const from = await p.open(`?data=win&level=1&autoplay=1&result=1&${telemetryParam()}`);
    const result = JSON.parse(await p.waitForLine(/^\{"level":/, LOAD_MS + LEVEL_MS, from));
    assert.equal(result.level, 1);
    assert.equal(result.outcome, 'win');
    assert.equal(result.quests_completed, result.quest_count);
    assert.ok(result.coins > result.coins_at_start, `coins ${result.coins_at_start} -> ${result.coins}`);

    const sessions = await waitForStored('cs_init_session', 10000);
    assert.ok(sessions.length >= 1, 'cs_init_session reached the server');
    assert.ok(sessions.every((e) => typeof e.payload.deviceId === 'string' && e.payload.deviceId !== ''));
    const levels = await waitForStored('cs_level_log', 10000);
    assert.equal(levels.length, 1, 'one level log');
    assert.equal(levels[0].payload.level, 1);

    // The same save opened again at once, without waiting for IndexedDB's write-back of the
    // win's commits: the page leaves a quick copy as it goes, so the store that comes back
    // holds the coins of the win. A file written last, whose write-back never finishes (as
    // in a tab closed at once), comes back too.
    await p.page.evaluate(() => {
      FS.writeFile('/save/win/left-behind.txt', 'kept');
      FS.syncfs = () => {};
      Module.errandSyncSaves();
    });
    const again = await p.open(`?data=win&${telemetryParam()}`);
    await p.waitForLine(/^scene shown: Home$/, LOAD_MS, again);
    assert.equal(await p.page.evaluate(() => FS.readFile('/save/win/left-behind.txt', { encoding: 'utf8' })), 'kept');
    const bytes = await p.page.evaluate(() => Array.from(FS.readFile('/save/win/prefs.sqlite3')));
    const file = path.join(tmp, 'reloaded.sqlite3');
    fs.writeFileSync(file, Buffer.from(bytes));
    const Database = require(path.join(repo, 'tools/telemetry-server/node_modules/better-sqlite3'));
    const db = new Database(file, { readonly: true });
    try {
      assert.equal(db.prepare("SELECT value FROM kv WHERE key = 'coin'").get()?.value, result.coins);
    } finally {
      db.close();
    }
    await p.context.close();
  });

test('a finger on the on-screen stick drives the car', { skip, timeout: LOAD_MS + 30000 }, async (t) => {
  assert.ok(!noBuild, noBuildText);
  const p = await openPage({ ...SCREEN, hasTouch: true, isMobile: false });
  const from = await p.open(`?data=touch&level=1&${telemetryParam()}`);
  await p.waitForLine(/^scene shown: GamePlay$/, LOAD_MS, from);
  const cdp = await p.page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y]) => ({ x, y, id: 1, radiusX: 5, radiusY: 5, force: 1 })),
  });
  const tap = async (point) => {
    await touch('touchStart', [point]);
    await frames(p.page, 2);
    await touch('touchEnd', []);
  };
  // The mission card's Start button, then the level runs.
  await frames(p.page, 10);
  await tap(at(640, 503));
  await frames(p.page, 10);
  // Standing still: the view hardly changes (traffic and people move in it).
  const still = await p.page.screenshot({ type: 'png' });
  await frames(p.page, 20);
  const stillAgain = await p.page.screenshot({ type: 'png' });
  // The stick (bottom left): a finger in its middle pushed up, and held there.
  const stick = at(187, 547);
  await touch('touchStart', [stick]);
  for (let dy = 20; dy <= 100; dy += 20) {
    await touch('touchMove', [at(187, 547 - dy)]);
    await frames(p.page, 1);
  }
  await frames(p.page, 40);
  await touch('touchEnd', []);
  const driven = await p.page.screenshot({ type: 'png' });
  const idle = await changedShare(p.page, still, stillAgain);
  const moved = await changedShare(p.page, stillAgain, driven);
  t.diagnostic(`view changed: ${(idle * 100).toFixed(1)}% standing, ${(moved * 100).toFixed(1)}% driving`);
  assert.ok(moved > 0.2 && moved > 4 * idle,
    `the view changed on ${(moved * 100).toFixed(1)}% of the screen while driving, ${(idle * 100).toFixed(1)}% standing`);
  await p.context.close();
});

// A stand-in for the game: its .js reports which build it is and which build's .wasm it
// was given, as the real one would fail to start on a .wasm of another build.
function standInBuild(dir, build) {
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'errand-city.js'), `
    Module.setStatus('Downloading data... (1/2)');
    fetch('errand-city.wasm').then((r) => r.text()).then((wasm) => {
      Module.onRuntimeInitialized();
      Module.print('js ${build} wasm ' + wasm);
      Module.print('scene shown: Home');
    });`);
  fs.writeFileSync(path.join(dir, 'errand-city.wasm'), build);
  fs.writeFileSync(path.join(dir, 'errand-city.data'), 'data of ' + build);
  execFileSync(process.execPath, [path.join(repo, 'tools/web-page/install.js'), dir], { stdio: 'ignore' });
}

test('the page plays offline, and a new build replaces the cached one whole', { timeout: 30000 }, async () => {
  const stand = path.join(tmp, 'stand-in');
  standInBuild(stand, 'A');
  let server = await startServer(stand, 0);
  const { port } = server.address();
  const context = await browser.createBrowserContext();
  const lines = [];
  const visit = async () => {
    const page = await context.newPage();
    const seen = new Promise((resolve) => page.on('console', (m) => {
      lines.push(m.text());
      if (/^js /.test(m.text())) resolve(m.text());
    }));
    await page.goto(`http://127.0.0.1:${port}/index.html?data=offline`);
    return { page, line: await seen };
  };
  try {
    let { page, line } = await visit();
    assert.equal(line, 'js A wasm A');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.close();

    // The server gone: the cached build still plays.
    await new Promise((r) => server.close(r));
    ({ page, line } = await visit());
    assert.equal(line, 'js A wasm A', 'offline');
    assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'served by the offline cache');

    // A new build on the server: while a page of the old one is open, both files stay A;
    // once it is closed, both are B.
    standInBuild(stand, 'B');
    server = await startServer(stand, port);
    const waiting = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      await reg.update();
      const worker = reg.installing || reg.waiting;
      if (worker && worker.state !== 'installed')
        await new Promise((r) => worker.addEventListener('statechange', () => worker.state !== 'installing' && r()));
      return !!reg.waiting;
    });
    assert.ok(waiting, 'the new build waits for the old pages to close');
    const second = await visit();
    assert.equal(second.line, 'js A wasm A', 'a page opened beside an old one gets the old build whole');
    await second.page.close();
    await page.close();
    ({ page, line } = await visit());
    assert.equal(line, 'js B wasm B');
    await page.close();
    assert.deepEqual(lines.filter((l) => /^js /.test(l) && !/^js (\w) wasm \1$/.test(l)), [], 'never a mixed build');
  } finally {
    await context.close();
    server.close();
  }
});
