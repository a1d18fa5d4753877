#!/usr/bin/env node
// The guided autopilot playing by touch in headless Chromium on a landscape phone screen:
// the game only publishes its decisions (?autoplay=touch) and the touch driver delivers
// them as fingers on the stick or the pedals and taps on the buttons. One line a level
// and control set: the outcome, the time left, the taps and the wall time it took.
// Usage: node bench/web_touch_levels.js [--levels 1,4,8,10] [--controls stick,pedals]
//   [--size 844x390] [--dpr 1] [--tries 1] [--verbose]   (after scripts/web.sh build)
//   --verbose   prints the game's last lines after a level not won
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { launchBrowser } = require('../tests/web/browser');
const { TouchDriver } = require('../tests/web/touch_driver');
const { startServer } = require('../tools/web-page/serve');

const repo = path.resolve(__dirname, '..');
const dist = process.env.ERRAND_WEB_DIST || path.join(repo, 'build-web/dist');
const LOAD_MS = 60000;
const LEVEL_MS = 15 * 60000;  // wall time a level may take in software WebGL

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
}

// Plays one level; resolves to its result line, or to the reason it has none.
async function play(browser, port, level, controls, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  let result = null, shown = false, failure = null;
  const last = [];
  page.on('console', (m) => {
    const line = m.text();
    last.push(line);
    if (last.length > 12) last.shift();
    if (line === 'scene shown: GamePlay') shown = true;
    if (/^\{"level":/.test(line)) result = JSON.parse(line);
    if (/^page parameters:/.test(line)) failure = line;
  });
  page.on('pageerror', (e) => { failure = 'pageerror: ' + e.message; });
  const start = Date.now();
  try {
    await page.goto(`http://127.0.0.1:${port}/index.html?data=touch-${level}-${controls}&level=${level}` +
      `&autoplay=touch&controls=${controls}&result=1`);
    while (!shown && !failure && Date.now() - start < LOAD_MS) await new Promise((r) => setTimeout(r, 100));
    if (!shown) return { failure: failure || 'no gameplay scene' };
    const driver = new TouchDriver(page, await page.createCDPSession(), controls);
    const end = start + LEVEL_MS;
    await driver.run(() => result || failure || Date.now() > end);
    return { result, failure: result ? null : failure || 'no result in time', taps: driver.taps,
      wall: (Date.now() - start) / 1000, last };
  } finally {
    await context.close();
  }
}

async function main() {
  if (!fs.existsSync(path.join(dist, 'errand-city.wasm'))) throw new Error(`no web build in ${dist} (scripts/web.sh build)`);
  const levels = option('levels', '1,4,8,10').split(',').map(Number);
  const sets = option('controls', 'stick,pedals').split(',');
  const [width, height] = option('size', '844x390').split('x').map(Number);
  const dpr = Number(option('dpr', '1'));
  const tries = Number(option('tries', '1'));
  const verbose = process.argv.includes('--verbose');
  const viewport = { width, height, deviceScaleFactor: dpr, isMobile: true, hasTouch: true, isLandscape: true };
  const server = await startServer(dist, 0);
  const browser = await launchBrowser();
  console.log(`by touch at ${width}x${height}, pixel ratio ${dpr}:`);
  let wins = 0, runs = 0;
  try {
    for (const controls of sets) {
      for (const level of levels) for (let t = 0; t < tries; ++t) {
        const r = await play(browser, server.address().port, level, controls, viewport);
        ++runs;
        if (!r.result) {
          console.log(`  level ${level}, ${controls}: ${r.failure}`);
          continue;
        }
        const x = r.result;
        if (x.outcome === 'win') ++wins;
        else if (verbose) console.log('    ' + r.last.join('\n    '));
        console.log(`  level ${level}, ${controls}: ${x.outcome}, ${x.time_left.toFixed(1)} s left, ` +
          `${x.quests_completed}/${x.quest_count} errands, ${x.stars} stars, ${x.hits} hits, ${r.taps} taps, ` +
          `${r.wall.toFixed(0)} s wall`);
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`won ${wins} of ${runs}`);
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
