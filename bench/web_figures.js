#!/usr/bin/env node
// The web build's figures: the download a player's browser makes (gzip -9, as a server
// would send it), the time from opening the page to the home screen (first visit, and
// again from the offline cache), and a gameplay frame's time in headless Chromium's
// software WebGL beside the native window under Mesa's software GL, as a ratio. On a
// phone's terms: the bytes our server sends on a first visit (the offline cache's install
// included) and on a second, counted by a proxy in front of it; the time to the home
// screen at 9 Mbit/s and 40 ms (Chromium's network emulation), also with the CPU four
// times slower; and the frame time and drawing size at 844x390 with a pixel ratio of 3.
// Usage: node bench/web_figures.js [--only NAMES] [--before DIST [--before-server FILE]]
//   [--shots DIR]  (after scripts/web.sh build and the native build)
//   --only      a comma list of: size, home, network, phone, frame (all when not given)
//   --before    another build (and the serve.js it was served with) measured beside this
//               one in the same run, for the network and phone figures
//   --shots     also saves the page at 1280x720 and on a 19.5:9 phone
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const net = require('node:net');
const zlib = require('node:zlib');
const { launchBrowser } = require('../tests/web/browser');
const { startServer } = require('../tools/web-page/serve');

const repo = path.resolve(__dirname, '..');
const dist = process.env.ERRAND_WEB_DIST || path.join(repo, 'build-web/dist');
const GOAL_MB = 8;

const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

function downloadSize() {
  let raw = 0, packed = 0;
  const rows = [];
  for (const f of fs.readdirSync(dist, { recursive: true })) {
    const file = path.join(dist, f);
    if (!fs.statSync(file).isFile()) continue;
    const bytes = fs.readFileSync(file);
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    rows.push([f, bytes.length, gz]);
  }
  rows.sort((a, b) => b[2] - a[2]);
  for (const [f, r, g] of rows.slice(0, 4)) console.log(`  ${f}: ${mb(r)}, gzip -9 ${mb(g)}`);
  console.log(`download: ${mb(raw)}, gzip -9 ${mb(packed)} (goal under ${GOAL_MB} MB: ${packed < GOAL_MB * 1e6 ? 'met' : 'NOT met'})`);
}

// Resolves with the first console line of `page` matching `pattern`.
function lineOf(page, pattern, ms) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no console line ${pattern} within ${ms} ms`)), ms);
    const on = (m) => {
      const t = m.text();
      if (!pattern.test(t)) return;
      clearTimeout(timer);
      page.off('console', on);
      resolve(t);
    };
    page.on('console', on);
  });
}

async function homeTime(browser, base) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  const times = [];
  for (const visit of ['first visit', 'again (offline cache)']) {
    const shown = lineOf(page, /^scene shown: Home$/, 120000);
    const start = Date.now();
    await page.goto(base + '?data=figures');
    await shown;
    times.push(Date.now() - start);
    console.log(`page load to the home screen, ${visit}: ${((Date.now() - start) / 1000).toFixed(2)} s`);
    // The offline cache is in place before the second visit.
    await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
  }
  await context.close();
}

const WARM_FRAMES = 60;  // frames left out at the start of the level
const TIMED_FRAMES = 240;

// Mean wall time of a delivered frame in the browser: the page's own frame callbacks over
// TIMED_FRAMES frames of level 1 under the autopilot, once the level runs. The browser
// draws in another process, so the time between frames, not the game's time inside one,
// is what the player sees.
async function webFrame(browser, base) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  const shown = lineOf(page, /^scene shown: GamePlay$/, 120000);
  await page.goto(base + '?data=frames&level=1&autoplay=1');
  await shown;
  const ms = await page.evaluate((warm, timed) => new Promise((done) => {
    let n = 0, start = 0;
    const step = (now) => {
      if (++n === warm) start = now;
      if (n === warm + timed) return done((now - start) / timed);
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }), WARM_FRAMES, TIMED_FRAMES);
  await context.close();
  return ms;
}

// Wall time of the native game in a window under Xvfb with Mesa's software GL, level 1
// under the autopilot, vsync off, for `frames` frames.
function nativeRun(frames) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'errand-figures-'));
  const start = process.hrtime.bigint();
  try {
    execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', 'env', 'LIBGL_ALWAYS_SOFTWARE=1',
      path.join(repo, 'build/bin/errand-city'), '--data-dir', data, '--level', '1', '--autoplay',
      '--set', 'window.vsync=false', '--frames', String(frames)], { stdio: 'ignore' });
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// A native frame: the difference of two runs, so that the start-up drops out.
function nativeFrame() {
  return (nativeRun(WARM_FRAMES + TIMED_FRAMES) - nativeRun(WARM_FRAMES)) / TIMED_FRAMES;
}

// A TCP proxy in front of `port` that counts the bytes the server sends.
function countingProxy(port) {
  let sent = 0;
  const proxy = net.createServer((client) => {
    const upstream = net.connect(port, '127.0.0.1');
    upstream.on('data', (d) => { sent += d.length; });
    client.pipe(upstream).on('error', () => {});
    upstream.pipe(client).on('error', () => {});
    client.on('error', () => upstream.destroy());
    upstream.on('error', () => client.destroy());
  });
  return new Promise((ready) => proxy.listen(0, '127.0.0.1', () => ready({
    port: proxy.address().port,
    total: () => sent,
    close() { proxy.close(); },
  })));
}

const PHONE_NETWORK = { offline: false, latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 };

// Waits until the page's offline cache is installed and active (none: at once), then
// until nothing has been sent for a while.
async function settled(page, proxy) {
  await page.evaluate(() => new Promise((done) => {
    if (!navigator.serviceWorker || !window.isSecureContext) return done();
    const check = () => navigator.serviceWorker.getRegistration().then((reg) => {
      if (reg && reg.active && !reg.installing && !reg.waiting) done();
      else setTimeout(check, 100);
    });
    check();
  }));
  let before = -1;
  for (let quiet = 0; quiet < 5;) {
    await new Promise((r) => setTimeout(r, 200));
    const now = proxy.total();
    quiet = now === before ? quiet + 1 : 0;
    before = now;
  }
}

// A first and a second visit of a fresh browser profile through the proxy, with the
// network (and optionally the CPU) slowed down: time to the home screen and bytes sent.
async function networkVisit(browser, url, proxy, cpu, network) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  if (network) await cdp.send('Network.emulateNetworkConditions', network);
  if (cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  const visits = [];
  for (let i = 0; i < 2; ++i) {
    const shown = lineOf(page, /^scene shown: Home$/, 240000);
    const start = Date.now(), from = proxy.total();
    await page.goto(url);
    await shown;
    const home = (Date.now() - start) / 1000;
    await settled(page, proxy);
    visits.push({ home, bytes: proxy.total() - from });
  }
  await context.close();
  return visits;
}

async function networkFigures(browser, builds) {
  const runs = [
    [PHONE_NETWORK, 1, 'phone network (9 Mbit/s, 40 ms latency)'],
    [PHONE_NETWORK, 4, 'phone network (9 Mbit/s, 40 ms latency), CPU 4x slower'],
    [null, 1, 'no network limit'],
    [null, 4, 'no network limit, CPU 4x slower'],
  ];
  for (const [network, cpu, title] of runs) {
    console.log(`${title}, 844x390 at 3x:`);
    for (const b of builds) {
      const [first, second] = await networkVisit(browser, `http://127.0.0.1:${b.proxy.port}/index.html?data=net`, b.proxy, cpu, network);
      console.log(`  ${b.name}: first visit home screen ${first.home.toFixed(2)} s, sent ${mb(first.bytes)} ` +
        `(offline cache installed); second visit ${second.home.toFixed(2)} s, sent ${(second.bytes / 1e3).toFixed(1)} kB`);
    }
  }
}

const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };

// Level 1 under the autopilot on a phone's screen: the mean time between delivered frames
// and the canvas's drawing size against its size on the page.
async function phoneFrame(browser, base) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(PHONE);
  const shown = lineOf(page, /^scene shown: GamePlay$/, 120000);
  await page.goto(base + '?data=phone&level=1&autoplay=1');
  await shown;
  const got = await page.evaluate((warm, timed) => new Promise((done) => {
    let n = 0, start = 0;
    const step = (now) => {
      if (++n === warm) start = now;
      const c = document.getElementById('canvas');
      if (n === warm + timed) return done({ ms: (now - start) / timed, width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight });
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }), WARM_FRAMES, TIMED_FRAMES / 2);
  await context.close();
  return got;
}

async function phoneFigures(browser, builds) {
  console.log(`gameplay frame at 844x390, device pixel ratio 3, level 1 under the autopilot (mean of ${TIMED_FRAMES / 2} frames):`);
  for (const b of builds) {
    const f = await phoneFrame(browser, b.base);
    console.log(`  ${b.name}: ${f.ms.toFixed(1)} ms a frame, drawing ${f.width}x${f.height} for ${f.cssWidth}x${f.cssHeight} CSS pixels ` +
      `(${(f.width / f.cssWidth).toFixed(2)}x)`);
  }
}

async function screenshots(browser, base, dir) {
  fs.mkdirSync(dir, { recursive: true });
  const views = [
    ['page-1280x720.png', { width: 1280, height: 720 }],
    ['page-phone-844x390.png', { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
  ];
  for (const [name, viewport] of views) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    const started = lineOf(page, /index id car:/, 120000);
    await page.goto(base + '?data=shots');
    await started;
    await page.evaluate(() => new Promise((r) => { let n = 60; const s = () => (--n ? requestAnimationFrame(s) : r()); s(); }));
    await page.screenshot({ path: path.join(dir, name) });
    console.log(`screenshot: ${path.join(dir, name)}`);
    await context.close();
  }
}

const option = (name) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] || '' : null;
};

// A build served by its own server (this tree's, or the one given) behind a counting proxy.
async function serveBuild(name, folder, serverFile) {
  if (!fs.existsSync(path.join(folder, 'errand-city.wasm'))) throw new Error(`no web build in ${folder}: scripts/web.sh build`);
  const server = await (serverFile ? require(path.resolve(serverFile)).startServer : startServer)(folder, 0);
  const proxy = await countingProxy(server.address().port);
  return { name, server, proxy, base: `http://127.0.0.1:${server.address().port}/index.html` };
}

(async () => {
  const only = option('--only');
  const wanted = (name) => !only || only.split(',').includes(name);
  const builds = [await serveBuild('this build', dist)];
  if (option('--before')) builds.unshift(await serveBuild('before', option('--before'), option('--before-server')));
  const browser = await launchBrowser();
  const base = builds[builds.length - 1].base;
  try {
    if (wanted('size')) downloadSize();
    if (wanted('home')) await homeTime(browser, base);
    if (wanted('network')) await networkFigures(browser, builds);
    if (wanted('phone')) await phoneFigures(browser, builds);
    if (wanted('frame')) {
      const web = await webFrame(browser, base);
      const native = await nativeFrame();
      console.log(`gameplay frame, level 1 under the autopilot, 1280x720 (mean of ${TIMED_FRAMES} frames):`);
      console.log(`  headless Chromium, software WebGL 2: ${web.toFixed(2)} ms`);
      console.log(`  native window, Mesa software GL:    ${native.toFixed(2)} ms`);
      console.log(`  ratio web / native: ${(web / native).toFixed(2)}`);
    }
    if (option('--shots') !== null) await screenshots(browser, base, option('--shots') || '.');
  } finally {
    await browser.close();
    for (const b of builds) {
      b.server.close();
      b.proxy.close();
    }
  }
})().catch((e) => {
  console.error('web_figures.js: ' + e.message);
  process.exit(1);
});
