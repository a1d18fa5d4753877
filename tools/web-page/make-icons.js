#!/usr/bin/env node
// Makes the page's home-screen icons from the game's own showroom: draws the home screen
// with the game (under Xvfb), crops the square around the car and scales it in headless
// Chromium. Run once when the showroom changes; the icons are kept in web/icons/. Each size
// comes twice: icon-N.png, the crop edge to edge ("any"), and icon-maskable-N.png, the crop
// drawn inside the middle of the square on the room's colour, so that a launcher's mask
// (a circle as small as 80% of the side) leaves the whole car, wheels and all.
// Usage: make-icons.js  (from the repository, after the native build)
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launchBrowser } = require('../../tests/web/browser');

const repo = path.resolve(__dirname, '../..');
const CROP = { x: 436, y: 120, size: 430 };  // the car on its turntable, in a 1280x720 home screen
const MASKABLE_SHARE = 0.62;  // of the side the crop fills in a maskable icon: its corners stay near the safe circle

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
        for (const [name, share] of [[`icon-${size}.png`, 1], [`icon-maskable-${size}.png`, MASKABLE_SHARE]]) {
          const png = await page.evaluate(async (src, crop, size, share) => {
            const img = new Image();
            img.src = src;
            await img.decode();
            const c = document.createElement('canvas');
            c.width = c.height = size;
            const g = c.getContext('2d');
            g.imageSmoothingQuality = 'high';
            // The room's colour, from the crop's top-left corner, under a crop that does not fill.
            g.drawImage(img, crop.x, crop.y, 1, 1, 0, 0, size, size);
            const inner = Math.round(size * share), at = Math.round((size - inner) / 2);
            g.drawImage(img, crop.x, crop.y, crop.size, crop.size, at, at, inner, inner);
            return c.toDataURL('image/png').split(',')[1];
          }, source, CROP, size, share);
          fs.writeFileSync(path.join(repo, 'web/icons', name), Buffer.from(png, 'base64'));
        }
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
