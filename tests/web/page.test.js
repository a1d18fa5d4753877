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
const { TouchDriver } = require('./touch_driver');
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
// The HUD's pause button on a 1280x720 screen.
const PAUSE_BUTTON = [276, 56];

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
  await p.waitForLine(/showroom started: car 0\b/, 10000, from);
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

test('the autopilot wins level 1, the level reaches the telemetry server, and the coins, the stars and the best run survive a reload',
  { skip, timeout: LOAD_MS * 2 + LEVEL_MS + 20000 }, async () => {
    assert.ok(!noBuild, noBuildText);
    const p = await openPage();
    const from = await p.open(`?data=win&level=1&autoplay=1&result=1&${telemetryParam()}`);
    const result = JSON.parse(await p.waitForLine(/^\{"level":/, LOAD_MS + LEVEL_MS, from));
    assert.equal(result.level, 1);
    assert.equal(result.outcome, 'win');
    assert.equal(result.quests_completed, result.quest_count);
    assert.ok(result.coins > result.coins_at_start, `coins ${result.coins_at_start} -> ${result.coins}`);
    assert.ok(result.stars >= 1 && result.stars <= 3, `stars ${result.stars}`);
    assert.equal(result.best_stars, result.stars);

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
    // The level's best run, which the ghost drives on the next play.
    const run = await p.page.evaluate(() => Array.from(FS.readFile('/save/win/runs/level-1.run')));
    assert.equal(Buffer.from(run.slice(0, 4)).toString(), 'ERUN');
    const bytes = await p.page.evaluate(() => Array.from(FS.readFile('/save/win/prefs.sqlite3')));
    const file = path.join(tmp, 'reloaded.sqlite3');
    fs.writeFileSync(file, Buffer.from(bytes));
    const Database = require(path.join(repo, 'tools/telemetry-server/node_modules/better-sqlite3'));
    const db = new Database(file, { readonly: true });
    try {
      assert.equal(db.prepare("SELECT value FROM kv WHERE key = 'coin'").get()?.value, result.coins);
      assert.equal(db.prepare("SELECT value FROM kv WHERE key = 'level_best_stars_1'").get()?.value, result.stars);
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
  // Driving turns the street past the camera; a car that does not move leaves the view
  // as still as standing (0.3 %).
  assert.ok(moved > 0.1 && moved > 10 * idle,
    `the view changed on ${(moved * 100).toFixed(1)}% of the screen while driving, ${(idle * 100).toFixed(1)}% standing`);
  await p.context.close();
});

test('two fingers at once: the stick held by one, pause pressed by the other', { skip, timeout: LOAD_MS + 30000 }, async (t) => {
  assert.ok(!noBuild, noBuildText);
  const p = await openPage({ ...SCREEN, hasTouch: true, isMobile: false });
  const from = await p.open(`?data=fingers&level=1&${telemetryParam()}`);
  await p.waitForLine(/^scene shown: GamePlay$/, LOAD_MS, from);
  const cdp = await p.page.createCDPSession();
  // touchStart and touchMove list every finger down after the event; touchEnd the fingers
  // that lift (as Chromium's input emulation takes them).
  const touch = (type, fingers) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: fingers.map(([x, y, id]) => ({ x, y, id, radiusX: 5, radiusY: 5, force: 1 })),
  });
  const probe = (what) => p.page.evaluate((w) => Module._errand_page_probe(w), what);
  const [HORIZONTAL, VERTICAL, TIME_SCALE] = [0, 1, 2];
  await frames(p.page, 10);
  await touch('touchStart', [[...at(640, 503), 1]]);  // the mission card's Start
  await frames(p.page, 2);
  await touch('touchEnd', []);
  await frames(p.page, 10);

  const [sx, sy] = at(187, 547);
  const up = [sx, sy - at(0, 100)[1], 1];
  await touch('touchStart', [[sx, sy, 1]]);
  await frames(p.page, 1);
  await touch('touchMove', [up]);
  await frames(p.page, 5);
  const held = await probe(VERTICAL);
  assert.ok(held > 0.5, `the stick reads ${held} pushed up`);

  const pause = [...at(PAUSE_BUTTON[0], PAUSE_BUTTON[1]), 2];
  await touch('touchStart', [up, pause]);
  await frames(p.page, 2);
  await touch('touchEnd', [pause]);
  await frames(p.page, 5);
  t.diagnostic(`stick ${held.toFixed(2)} held; after the second finger's tap: time scale ${await probe(TIME_SCALE)}, stick ${await probe(VERTICAL)}`);
  assert.equal(await probe(TIME_SCALE), 0, 'the game paused while the stick was held');
  assert.ok(await probe(VERTICAL) > 0.5, 'the stick still held by the first finger');

  await touch('touchEnd', []);
  await frames(p.page, 3);
  assert.equal(await probe(VERTICAL), 0, 'released, the stick reads 0');
  assert.equal(await probe(HORIZONTAL), 0);
  await p.context.close();
});

test('the guided autopilot wins level 1 by touch alone: fingers on the stick, taps on the buttons',
  { skip, timeout: LOAD_MS + LEVEL_MS + 10000 }, async (t) => {
    assert.ok(!noBuild, noBuildText);
    const p = await openPage({ width: 844, height: 390, hasTouch: true, isMobile: true });
    const from = await p.open(`?data=bytouch&level=1&autoplay=touch&controls=stick&result=1&${telemetryParam()}`);
    await p.waitForLine(/^scene shown: GamePlay$/, LOAD_MS, from);
    const driver = new TouchDriver(p.page, await p.page.createCDPSession(), 'stick');
    let line = null;
    p.waitForLine(/^\{"level":/, LEVEL_MS, from).then((l) => { line = l; }, () => { line = 'none'; });
    await driver.run(() => line !== null);
    assert.notEqual(line, 'none', 'a result line: ' + p.lines.slice(-5).join(' | '));
    const result = JSON.parse(line);
    t.diagnostic(`${result.outcome}, ${result.time_left.toFixed(1)} s left, ${driver.taps} taps, ${driver.decisions} decisions`);
    assert.equal(result.outcome, 'win');
    // The mission card's Start (and each errand's button, where it has one: level 1's
    // errands have none) was tapped, none pressed by the game.
    assert.ok(driver.taps >= 1, `${driver.taps} taps`);
    assert.ok(!p.lines.some((l) => /Autopilot: pressing/.test(l)), 'the game pressed a button itself');
    await p.context.close();
  });

test('turning the phone upright during a level pauses it', { skip, timeout: LOAD_MS + 30000 }, async () => {
  assert.ok(!noBuild, noBuildText);
  const phone = { width: 640, height: 360, hasTouch: true, isMobile: true };
  const p = await openPage(phone);
  const from = await p.open(`?data=upright&level=1&${telemetryParam()}`);
  await p.waitForLine(/^scene shown: GamePlay$/, LOAD_MS, from);
  await frames(p.page, 10);
  const cdp = await p.page.createCDPSession();
  const [x, y] = at(640, 503);  // the mission card's Start
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await frames(p.page, 2);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(p.page, 10);
  const timeScale = () => p.page.evaluate(() => Module._errand_page_probe(2));
  assert.equal(await timeScale(), 1, 'the level runs');
  await p.page.setViewport({ ...phone, width: 360, height: 640 });
  await frames(p.page, 5);
  assert.equal(await timeScale(), 0, 'upright: paused');
  assert.ok(await p.page.$eval('#turn', (e) => getComputedStyle(e).display !== 'none'), 'the notice to turn the phone');
  await p.page.setViewport(phone);
  await frames(p.page, 5);
  assert.equal(await timeScale(), 0, 'sideways again: still paused, until the player resumes');
  await p.context.close();
});

test('a second tab on the same saves offers to take the game over, and the first stops', { skip, timeout: LOAD_MS * 2 + 30000 }, async () => {
  assert.ok(!noBuild, noBuildText);
  const first = await openPage();
  const from = await first.open(`?data=tabs&${telemetryParam()}`);
  await first.waitForLine(/^scene shown: Home$/, LOAD_MS, from);
  // Progress the first tab has made but not yet written back to the browser's storage.
  await first.page.evaluate(() => FS.writeFile('/save/tabs/unsynced.txt', 'kept'));
  // The second tab: a page of the same browser context, so the same storage and locks.
  const second = await first.context.newPage();
  await second.setViewport(SCREEN);
  const lines = [];
  second.on('console', (m) => lines.push(m.text()));
  await second.goto(`http://127.0.0.1:${web.address().port}/index.html?data=tabs&${telemetryParam()}`);
  await second.waitForSelector('#notice:not([hidden])', { timeout: LOAD_MS });
  assert.match(await second.$eval('#notice-text', (e) => e.textContent), /already open in another tab/);
  assert.ok(!lines.some((l) => /^scene shown:/.test(l)), 'the second tab waits for the player');
  await second.click('#notice-button');
  const deadline = Date.now() + LOAD_MS;
  while (!lines.includes('scene shown: Home') && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
  assert.ok(lines.includes('scene shown: Home'), 'the second tab plays: ' + lines.slice(-5).join(' | '));
  assert.match(await first.page.$eval('#notice:not([hidden]) #notice-text', (e) => e.textContent), /now open in another tab/);
  // The first tab wrote its files back before it let go.
  assert.equal(await second.evaluate(() => FS.readFile('/save/tabs/unsynced.txt', { encoding: 'utf8' })), 'kept');
  await first.context.close();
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

test('without WebGL 2 the page says so and downloads nothing of the game', { timeout: 30000 }, async () => {
  const stand = path.join(tmp, 'no-webgl');
  standInBuild(stand, 'A');
  const server = await startServer(stand, 0);
  const asked = [];
  server.on('request', (req) => asked.push(req.url));
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
      };
    });
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    const shown = await page.$eval('#loading-text', (e) => e.textContent);
    assert.match(shown, /cannot draw the game/);
    assert.match(shown, /Try another browser/);
    assert.ok(!asked.some((u) => /errand-city\.(js|wasm|data)/.test(u)), asked.join(' '));
  } finally {
    await context.close();
    server.close();
  }
});

test('the page plays offline, and a new build replaces the cached one whole', { timeout: 30000 }, async () => {
  const stand = path.join(tmp, 'stand-in');
  standInBuild(stand, 'A');
  let server = await startServer(stand, 0);
  const { port } = server.address();
  // What the server sent whole (200), by path: each file once, the offline cache's install
  // taking what the page had just downloaded from the browser's cache (all but the page
  // itself, which was opened with a query and so is another address).
  const sentWhole = [];
  server.on('request', (req, res) => res.on('finish', () => res.statusCode === 200 && sentWhole.push(req.url.split('?')[0])));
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
    const twice = sentWhole.filter((f, i) => sentWhole.indexOf(f) !== i && f !== '/index.html');
    assert.deepEqual(twice, [], `sent whole more than once: ${sentWhole.join(' ')}`);
    assert.ok(sentWhole.includes('/errand-city.wasm') && sentWhole.includes('/errand-city.data'), sentWhole.join(' '));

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
