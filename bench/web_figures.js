#!/usr/bin/env node
// The web build's figures: the download a player's browser makes (gzip -9, as a server
// would send it), the time from opening the page to the home screen (first visit, and
// again from the offline cache), and a gameplay frame's time in headless Chromium's
// software WebGL beside the native window under Mesa's software GL, as a ratio.
// Usage: node bench/web_figures.js [--shots DIR]  (after scripts/web.sh build and the
// native build; --shots also saves the page at 1280x720 and on a 19.5:9 phone)
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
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

(async () => {
  if (!fs.existsSync(path.join(dist, 'errand-city.wasm'))) throw new Error(`no web build in ${dist}: scripts/web.sh build`);
  downloadSize();
  const server = await startServer(dist, 0);
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = await launchBrowser();
  try {
    await homeTime(browser, base);
    const web = await webFrame(browser, base);
    const native = await nativeFrame();
    console.log(`gameplay frame, level 1 under the autopilot, 1280x720 (mean of ${TIMED_FRAMES} frames):`);
    console.log(`  headless Chromium, software WebGL 2: ${web.toFixed(2)} ms`);
    console.log(`  native window, Mesa software GL:    ${native.toFixed(2)} ms`);
    console.log(`  ratio web / native: ${(web / native).toFixed(2)}`);
    const at = process.argv.indexOf('--shots');
    if (at > 0) await screenshots(browser, base, process.argv[at + 1] || '.');
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error('web_figures.js: ' + e.message);
  process.exit(1);
});
