#!/usr/bin/env node
// The dashboard's queries at scale: fills a store with ROWS events (a million by default)
// over the last 30 days, from 5,000 players, and times each dashboard query and the whole
// GET /admin/api/dashboard. Prints one JSON line per store.
//
//   node bench/dashboard-bench.js [--rows N] [--store sqlite|postgres|both] [--shot FILE.png]
//
// postgres starts a cluster of its own (scripts/telemetry-cluster.sh) in a temporary
// folder and stops it after. --shot signs in to the SQLite store's dashboard in headless
// Chromium (the page tests' browser) and saves a picture of it.
'use strict';
const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const { freePorts } = require('./free-ports');
const dashboard = require('../store/dashboard');
const { factsOf } = require('../store/facts');

const args = process.argv.slice(2);
const arg = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const rows = Number(arg('--rows', 1e6));
const which = arg('--store', 'both');
const shot = arg('--shot', null);
const repo = path.resolve(__dirname, '../../..');
const serverJs = path.join(__dirname, '..', 'server.js');
const token = 'dashboard-bench-admin-token';
const DAY = 86400000;
const today = Math.floor(Date.now() / DAY) * DAY;
const PLAYERS = 5000;
const REASONS = ['crash', 'time', 'busted', 'fell', 'wrong_turn'];

// A deterministic stream of reports: level logs most of all, ads, purchases, the rest.
function* reports(n, connections) {
  let seed = 42;
  const rand = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  for (let i = 0; i < n; i++) {
    const day = Math.floor(rand() * 30);
    const at = today - (29 - day) * DAY + Math.floor(rand() * DAY * 0.9);
    const connection = 1 + Math.floor(rand() * connections);
    const r = rand();
    let event, payload;
    if (r < 0.6) {
      const level = 1 + Math.floor(rand() ** 1.6 * 20);
      const won = rand() < 0.9 - level * 0.03;
      payload = { level, difficulty: 'Easy', duration: Math.round(20 + level * 4 + rand() * 30),
                  status: won ? 'Pass' : 'Fail', where: won ? '' : REASONS[Math.floor(rand() ** 2 * REASONS.length)],
                  clientTime: at };
      event = 'cs_level_log';
    } else if (r < 0.72) {
      event = 'cs_ad_log';
      payload = { sessionId: 'g', type: rand() < 0.5 ? 'RewardedVideo' : 'Interstitial', adId: 'a', level: 3, clientTime: at };
    } else if (r < 0.735) {
      event = 'cs_inapp_log';
      payload = { productId: ['coins_100', 'coins_500', 'no_ads', 'car_pack'][Math.floor(rand() ** 1.5 * 4)], price: '0.99',
                  level: 4, clientTime: at };
    } else {
      event = 'cs_resource_log';
      payload = { flowType: 'Source', itemType: 'coin', amount: 10, level: 2, clientTime: at };
    }
    yield { connection, event, payload: JSON.stringify(payload), at, facts: factsOf(event, [payload]) };
  }
}

function startServer(flags, env = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [serverJs, '--port', '0', '--quiet', ...flags],
                        { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, TELEMETRY_ADMIN_TOKEN: token, ...env } });
    readline.createInterface({ input: child.stdout }).once('line', (line) => {
      const m = /listening on .*:(\d+)/.exec(line);
      if (m) resolve({ child, port: Number(m[1]) }); else reject(new Error(`server said: ${line}`));
    });
    child.once('exit', (code) => reject(new Error(`server exited with ${code}`)));
  });
}

function stopServer(child) {
  return new Promise((resolve) => { child.once('exit', resolve); process.kill(child.pid, 'SIGTERM'); });
}

async function timeApi(port, adminToken = token) {
  const start = process.hrtime.bigint();
  const res = await fetch(`http://127.0.0.1:${port}/admin/api/dashboard?days=30`, { headers: { authorization: `Bearer ${adminToken}` } });
  const body = await res.json();
  if (res.status !== 200) throw new Error(`dashboard answered ${res.status}`);
  return { seconds: Number(process.hrtime.bigint() - start) / 1e9, body };
}

async function timeQueries(run) {
  const out = {};
  for (const key of Object.keys(dashboard.sqlite)) {
    const start = process.hrtime.bigint();
    await run(key);
    out[key] = Number((Number(process.hrtime.bigint() - start) / 1e9).toFixed(3));
  }
  return out;
}

function fillConnections(add) {
  const connections = PLAYERS * 4;
  for (let id = 1; id <= connections; id++) {  // four connections a player, two to a session
    const player = 1 + Math.floor((id - 1) / 4);
    const daysAgo = 29 - Math.floor(Math.sqrt(((player * 7919) % 900) / 900) * 30);  // more players lately
    const at = today - daysAgo * DAY + (id % 1000) * 60000;
    add(id, player, at, 1 + Math.floor((id - 1) / 2));
  }
  return connections;
}

async function benchSqlite(dir) {
  const Database = require('better-sqlite3');
  const db = path.join(dir, 'telemetry.sqlite3');
  let { child } = await startServer(['--db', db]);  // creates the schema
  await stopServer(child);
  const sql = new Database(db);
  const fillStart = Date.now();
  sql.transaction(() => {
    const addDevice = sql.prepare('INSERT INTO device_codes VALUES (?, ?, 0, 0)');
    for (let p = 1; p <= PLAYERS; p++) addDevice.run(p, `device-${p}`);
    const addConnection = sql.prepare(`INSERT INTO connections (id, socket_id, query, address, connected_at, device_code,
                                       session_id) VALUES (?, ?, '{}', '127.0.0.1', ?, ?, ?)`);
    const connections = fillConnections((id, player, at, session) => addConnection.run(id, `s${id}`, at, player, session));
    const add = sql.prepare('INSERT INTO events (connection_id, event, payload, received_at) VALUES (?, ?, ?, ?)');
    const level = sql.prepare('INSERT INTO level_logs VALUES (?, ?, ?, ?, ?, ?)');
    const purchase = sql.prepare('INSERT INTO purchases VALUES (?, ?, ?)');
    for (const r of reports(rows, connections)) {
      const id = add.run(r.connection, r.event, r.payload, r.at).lastInsertRowid;
      const f = r.facts;
      if (f && f.kind === 'level') level.run(id, r.at, f.level, f.won ? 1 : 0, f.duration, f.reason);
      if (f && f.kind === 'purchase') purchase.run(id, r.at, f.product);
    }
  })();
  sql.exec('ANALYZE');
  const fillSeconds = (Date.now() - fillStart) / 1000;
  const to = Date.now() + 1, from = to - 30 * DAY;
  const queries = await timeQueries((key) => sql.prepare(dashboard.sqlite[key]).all({ from, to }));
  sql.close();
  let port;
  ({ child, port } = await startServer(['--db', db]));
  const api = await timeApi(port);
  if (shot) await screenshot(port, shot);
  await stopServer(child);
  return { store: 'sqlite', rows, fillSeconds, queries, apiSeconds: Number(api.seconds.toFixed(3)),
           levels: api.body.funnel.length, days: api.body.days.length };
}

async function benchPostgres(dir) {
  const pg = require('pg');
  const clusterDir = path.join(dir, 'pg');
  fs.chmodSync(dir, 0o711);
  const port = await freePorts(1);
  execFileSync('bash', [path.join(repo, 'scripts/telemetry-cluster.sh'), 'start', '--nodes', '1', '--port', String(port),
                        '--dir', clusterDir], { stdio: ['ignore', 'ignore', 'inherit'] });
  const [url, clusterToken] = execFileSync('bash', ['-c', `source "${clusterDir}/cluster.env" &&
    echo "$TELEMETRY_PG_URL" && echo "$TELEMETRY_ADMIN_TOKEN"`], { encoding: 'utf8' }).trim().split('\n');
  const client = new pg.Client({ connectionString: url });
  await client.connect();
  try {
    const fillStart = Date.now();
    await client.query(`INSERT INTO device_codes SELECT p, 'device-' || p, 0, 0 FROM generate_series(1, ${PLAYERS}) p`);
    const c = { id: [], at: [], player: [], session: [] };
    const connections = fillConnections((id, player, at, session) => {
      c.id.push(id); c.at.push(at); c.player.push(player); c.session.push(session);
    });
    await client.query(`INSERT INTO connections (id, socket_id, query, address, connected_at, device_code, session_id)
                        SELECT id, 's' || id, '{}', '127.0.0.1', at, player, session
                        FROM unnest($1::bigint[], $2::bigint[], $3::int[], $4::bigint[]) AS t(id, at, player, session)`,
                       [c.id, c.at, c.player, c.session]);
    let batch = { c: [], e: [], p: [], a: [] };
    const flush = async () => {
      await client.query(`INSERT INTO events (connection_id, event, payload, received_at)
                          SELECT * FROM unnest($1::bigint[], $2::text[], $3::json[], $4::bigint[])`,
                         [batch.c, batch.e, batch.p, batch.a]);
      batch = { c: [], e: [], p: [], a: [] };
    };
    for (const r of reports(rows, connections)) {
      batch.c.push(r.connection); batch.e.push(r.event); batch.p.push(r.payload); batch.a.push(r.at);
      if (batch.c.length === 20000) await flush();
    }
    if (batch.c.length) await flush();
    // What the server takes out of each report as it stores it (store/facts.js), here in SQL.
    await client.query(`INSERT INTO level_logs SELECT id, received_at, (payload ->> 'level')::bigint,
                          payload ->> 'status' IN ('Pass', 'Repass'), (payload ->> 'duration')::float8,
                          CASE WHEN payload ->> 'status' IN ('Pass', 'Repass') THEN NULL
                               ELSE COALESCE(NULLIF(payload ->> 'where', ''), '(none)') END
                        FROM events WHERE event = 'cs_level_log'`);
    await client.query(`INSERT INTO purchases SELECT id, received_at, COALESCE(payload ->> 'productId', '(none)')
                        FROM events WHERE event = 'cs_inapp_log'`);
    await client.query('ANALYZE');
    const fillSeconds = (Date.now() - fillStart) / 1000;
    const to = Date.now() + 1, from = to - 30 * DAY;
    const queries = await timeQueries((key) => client.query(dashboard.postgres[key], [from, to]));
    const api = await timeApi(port, clusterToken);
    return { store: 'postgres', rows, fillSeconds, queries, apiSeconds: Number(api.seconds.toFixed(3)),
             levels: api.body.funnel.length, days: api.body.days.length };
  } finally {
    await client.end();
    execFileSync('bash', [path.join(repo, 'scripts/telemetry-cluster.sh'), 'stop', '--dir', clusterDir], { stdio: 'inherit' });
  }
}

async function screenshot(port, file) {
  const { launchBrowser } = require(path.join(repo, 'tests/web/browser'));
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
    await page.goto(`http://127.0.0.1:${port}/admin/`);
    await page.type('input[name=token]', token);
    await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
    await page.waitForSelector('body[data-loaded="true"]', { timeout: 30000 });
    await page.screenshot({ path: file, fullPage: true });
  } finally {
    await browser.close();
  }
}

async function main() {
  for (const store of which === 'both' ? ['sqlite', 'postgres'] : [which]) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dashboard-bench-'));
    try {
      console.log(JSON.stringify(store === 'sqlite' ? await benchSqlite(dir) : await benchPostgres(dir)));
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
}

main().catch((e) => { console.error(`dashboard-bench: ${e.stack || e}`); process.exit(1); });
