// The telemetry server's dashboard in headless Chromium: the sign-in, the cookie it
// keeps, the charts drawn from stored reports; and a page of another origin that tries
// the admin API and the game's WebSocket from the same browser.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const { launchBrowser } = require('./browser');
const { startServer, connect, emitAcked, initSession, TOKEN } = require('../net/server/harness');

let server, browser, attacker;

const REPORTS = [
  ['cs_level_log', { level: 1, status: 'Pass', duration: 30, where: '' }],
  ['cs_level_log', { level: 1, status: 'Fail', duration: 12, where: 'crash' }],
  ['cs_level_log', { level: 2, status: 'Fail', duration: 9, where: 'time' }],
  ['cs_level_log', { level: 2, status: 'Pass', duration: 70, where: '' }],
  ['cs_ad_log', { type: 'RewardedVideo', level: 1 }],
  ['cs_inapp_log', { productId: 'coins_100', level: 2 }],
];

// A page of another origin (another port of the same host) that goes for the admin API
// with whatever cookie the browser holds, and for the game's WebSocket.
const ATTACK = (port) => `<!doctype html><script>
window.result = { wsOpened: false, wsDone: false, fetchDone: false };
fetch('http://127.0.0.1:${port}/admin/force-close', { method: 'POST', mode: 'no-cors', credentials: 'include' })
  .finally(() => { window.result.fetchDone = true; });
const ws = new WebSocket('ws://127.0.0.1:${port}/publish/?EIO=4&transport=websocket');
ws.onmessage = (m) => {
  window.result.wsOpened = true;
  if (String(m.data).startsWith('0')) { ws.send('40'); ws.send('42["cs_level_log",{"level":1,"status":"Pass"}]'); }
};
ws.onclose = () => { window.result.wsDone = true; };
</script>`;

before(async () => {
  server = await startServer();
  const s = await connect(server);
  await initSession(s, 'device-D');
  for (const [name, payload] of REPORTS) await emitAcked(s, name, payload);
  s.close();
  browser = await launchBrowser();
  attacker = http.createServer((req, res) => {
    res.writeHead(200, { 'content-type': 'text/html' });
    res.end(ATTACK(server.port));
  });
  await new Promise((resolve) => attacker.listen(0, '127.0.0.1', resolve));
});

after(async () => {
  if (browser) await browser.close();
  if (attacker) attacker.close();
  if (server) await server.stop();
});

test('the dashboard signs in once, keeps an HttpOnly SameSite=Strict cookie and draws the charts', async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  const base = `http://127.0.0.1:${server.port}/admin/`;
  await page.goto(base);
  await page.type('input[name=token]', 'not-the-token-at-all');
  await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
  assert.match(await page.content(), /Wrong token/);

  await page.type('input[name=token]', TOKEN);
  await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
  await page.waitForSelector('body[data-loaded="true"]', { timeout: 10000 });
  const [cookie] = (await page.cookies()).filter((c) => c.name === 'telemetry_admin');
  assert.ok(cookie, 'no dashboard cookie');
  assert.equal(cookie.httpOnly, true);
  assert.equal(cookie.sameSite, 'Strict');
  assert.ok(!(await page.evaluate(() => document.cookie)).includes('telemetry_admin'));

  const count = (selector) => page.$$eval(selector, (nodes) => nodes.length);
  assert.equal(await count('#funnel-chart rect[data-series="started"]'), 2);
  assert.equal(await count('#funnel-chart rect[data-series="won"]'), 2);
  assert.equal(await count('#days-chart polyline'), 2);
  assert.equal(await count('#finish-chart rect'), 2);
  assert.equal(await count('#money-chart rect[data-series="purchases"]'), 1);
  const reasons = await page.$$eval('#losses-chart rect title', (nodes) => nodes.map((n) => n.textContent));
  assert.deepEqual(reasons.sort(), ['crash: losses 1', 'time: losses 1']);

  // Signed in, the page reloads without the token; signed out, it asks again.
  await page.reload();
  await page.waitForSelector('body[data-loaded="true"]', { timeout: 10000 });
  await Promise.all([page.waitForNavigation(), page.click('header form button')]);
  assert.ok(await page.$('input[name=token]'));
  await page.close();
});

test('a page of another origin can neither use the admin API nor open the game WebSocket', async () => {
  // The browser holds the dashboard's cookie: the attack has it to hand.
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.port}/admin/`);
  if (await page.$('input[name=token]')) {
    await page.type('input[name=token]', TOKEN);
    await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
  }

  const game = await connect(server);
  let forceClosed = false;
  game.on('sc_force_close', () => { forceClosed = true; });
  const before = (await server.json('GET', '/admin/stats')).counts.cs_level_log;
  const evil = await browser.newPage();
  await evil.goto(`http://127.0.0.1:${attacker.address().port}/`);
  await evil.waitForFunction(() => window.result.fetchDone && (window.result.wsDone || window.result.wsOpened), { timeout: 10000 });
  const result = await evil.evaluate(() => window.result);
  assert.equal(result.wsOpened, false, 'the WebSocket from another origin was answered');
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.equal(forceClosed, false, 'the game was force-closed from another page');
  assert.equal((await server.json('GET', '/admin/stats')).counts.cs_level_log, before);
  game.close();
  await evil.close();
  await page.close();
});
