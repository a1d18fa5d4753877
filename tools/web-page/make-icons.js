#!/usr/bin/env node
// Makes the page's home-screen icons from the game's own showroom: draws the home screen
// with the game (under Xvfb), crops the square around the car and scales it in headless
// Chromium. Run once when the showroom changes; the icons are kept in web/icons/.
// Usage: make-icons.js  (from the repository, after the native build)
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launchBrowser } = require('../../tests/web/browser');

const repo = path.resolve(__dirname, '../..');
const CROP = { x: 436, y: 120, size: 430 };  // the car on its turntable, in a 1280x720 home screen

(async () => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'errand-icons-'));
  try {
    const shot = path.join(tmp, 'home.png');
    execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', 'env', 'LIBGL_ALWAYS_SOFTWARE=1',
      path.join(repo, 'build/bin/errand-city'), '--data-dir', path.join(tmp, 'data'), '--scene', 'Home',
      '--screenshot', shot, '--frames', '200'], { stdio: 'ignore' });
    const browser = await launchBrowser();
    try {
      const page = await browser.newPage();
      const source = 'data:image/png;base64,' + fs.readFileSync(shot).toString('base64');
      for (const size of [192, 512]) {
        const png = await page.evaluate(async (src, crop, size) => {
          const img = new Image();
          img.src = src;
          await img.decode();
          const c = document.createElement('canvas');
          c.width = c.height = size;
          const g = c.getContext('2d');
          g.imageSmoothingQuality = 'high';
          g.drawImage(img, crop.x, crop.y, crop.size, crop.size, 0, 0, size, size);
          return c.toDataURL('image/png').split(',')[1];
        }, source, CROP, size);
        fs.writeFileSync(path.join(repo, `web/icons/icon-${size}.png`), Buffer.from(png, 'base64'));
      }
    } finally {
      await browser.close();
    }
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error('make-icons.js: ' + e.message);
  process.exit(1);
});
