// Several telemetry nodes on one PostgreSQL (one cluster for the whole file, started by
// scripts/telemetry-cluster.sh): each event stored once whichever node gets it, admin
// commands reaching a client on another node, and the same answers as the SQLite store.
'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { startServer, connect, emitAcked, initSession, request, repo, serverDir } = require('./harness');

const script = path.join(repo, 'scripts/telemetry-cluster.sh');
const noPostgres = !fs.existsSync('/usr/lib/postgresql/15/bin/initdb') && 'no PostgreSQL 15 (scripts/setup.sh)';

// Two free ports in a row, for the cluster's nodes.
async function freePorts(n) {
  const free = (port) => new Promise((resolve) => {
    const s = net.createServer().once('error', () => resolve(false));
    s.listen(port, '127.0.0.1', () => s.close(() => resolve(true)));
  });
  for (let tries = 0; tries < 50; tries++) {
    const base = 20000 + Math.floor(Math.random() * 20000);
    let ok = true;
    for (let i = 0; i < n && ok; i++) ok = await free(base + i);
    if (ok) return base;
  }
  throw new Error('no free ports');
}

function readEnv(file) {
  const env = {};
  const text = execFileSync('bash', ['-c', `set -a && source "${file}" && env -0`], { encoding: 'utf8' });
  for (const entry of text.split('\0')) {
    const eq = entry.indexOf('=');
    if (entry.startsWith('TELEMETRY_')) env[entry.slice(0, eq)] = entry.slice(eq + 1);
  }
  return env;
}

// The level logs, ads and purchases of two players, and what the dashboard makes of them.
const FIXTURE = [
  ['cs_level_log', { level: 1, status: 'Pass', duration: 30, where: '' }],
  ['cs_level_log', { level: 1, status: 'Pass', duration: 50, where: '' }],
  ['cs_level_log', { level: 1, status: 'Fail', duration: 12, where: 'crash' }],
  ['cs_level_log', { level: 2, status: 'Fail', duration: 9, where: 'crash' }],
  ['cs_level_log', { level: 2, status: 'FailAfterPassed', duration: 9, where: 'time' }],
  ['cs_level_log', { level: 2, status: 'Repass', duration: 70, where: '' }],
  ['cs_level_log', { level: 'two', status: 'Pass', duration: 1 }],
  ['cs_level_log', [1, 2]],
  ['cs_ad_log', { type: 'RewardedVideo', level: 1 }],
  ['cs_ad_log', { type: 'Interstitial', level: 2 }],
  ['cs_inapp_log', { productId: 'coins_100', level: 2 }],
];
const EXPECTED = {
  funnel: [{ level: 1, started: 3, won: 2, lost: 1 }, { level: 2, started: 3, won: 1, lost: 2 }],
  losses: [{ reason: 'crash', n: 2 }, { reason: 'time', n: 1 }],
  finish: [{ level: 1, medianSeconds: 40, wins: 2 }, { level: 2, medianSeconds: 70, wins: 1 }],
  products: [{ product: 'coins_100', n: 1 }],
};

async function play(server, url) {
  for (const [device, events] of [['device-P', FIXTURE.slice(0, 6)], ['device-Q', FIXTURE.slice(6)]]) {
    const s = await connect(server, { url });
    await initSession(s, device);
    for (const [name, payload] of events) assert.equal((await emitAcked(s, name, payload)).status, 0);
    s.close();
  }
}

describe('on PostgreSQL', { skip: noPostgres }, () => {
  let dir, env, ports, nodes;
  before(async () => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'telemetry-pg-'));
    fs.chmodSync(dir, 0o711);  // run as root, the database's own user must get through
    const base = await freePorts(2);
    execFileSync('bash', [script, 'start', '--nodes', '2', '--port', String(base), '--dir', path.join(dir, 'c'), '--',
                          '--test-endpoints'], { stdio: ['ignore', 'ignore', 'inherit'] });
    env = readEnv(path.join(dir, 'c/cluster.env'));
    ports = env.TELEMETRY_PORTS.split(' ').map(Number);
    nodes = ports.map((port) => ({ port, url: () => `ws://127.0.0.1:${port}`,
                                   json: async (method, target) => JSON.parse((await request(port, method, target,
                                     { token: env.TELEMETRY_ADMIN_TOKEN })).body) }));
  });
  after(() => {
    if (fs.existsSync(path.join(dir, 'c/cluster.env'))) {
      execFileSync('bash', [script, 'stop', '--dir', path.join(dir, 'c')], { stdio: 'inherit' });
    }
    fs.rmSync(dir, { recursive: true, force: true });
  });

  test('the cluster file names the nodes, their process ids, the database and the token', () => {
    assert.equal(ports.length, 2);
    assert.equal(ports[1], ports[0] + 1);
    const pids = env.TELEMETRY_PIDS.split(' ').map(Number);
    for (const pid of pids) assert.doesNotThrow(() => process.kill(pid, 0));
    assert.match(env.TELEMETRY_PG_URL, /^postgresql:\/\//);
    assert.ok(env.TELEMETRY_ADMIN_TOKEN.length >= 32);
  });

  test('an event is stored once by its message id, whichever node gets it, and acknowledged after commit', async () => {
    const [a, b] = [await connect(nodes[0]), await connect(nodes[1])];
    const message = { level: 9, status: 'Pass', duration: 1, where: '' };
    const answers = [await emitAcked(a, 'cs_once', message, { messageId: 'm-1' }),
                     await emitAcked(b, 'cs_once', message, { messageId: 'm-1' }),
                     await emitAcked(a, 'cs_once', message, { messageId: 'm-1' })];
    assert.deepEqual(answers.map((x) => x.status), [0, 0, 0]);
    // Acknowledged means committed: the other node reads it at once.
    const stored = await nodes[1].json('GET', '/admin/events?event=cs_once');
    assert.equal(stored.length, 1);
    assert.equal(stored[0].socketId, a.id);
    a.close();
    b.close();
  });

  test('admin commands reach a client on another node', async () => {
    const client = await connect(nodes[1]);
    const closed = new Promise((resolve) => client.once('sc_force_close', resolve));
    const config = new Promise((resolve) => client.once('sc_remote_config', resolve));
    assert.deepEqual(await nodes[0].json('POST', `/admin/force-close?sid=${client.id}`), { sent: 1 });
    await closed;
    const res = await request(ports[0], 'POST', `/admin/emit?sid=${client.id}`, { token: env.TELEMETRY_ADMIN_TOKEN,
      body: JSON.stringify({ event: 'sc_remote_config', payload: { mapKeyValue: { a: '1' } } }) });
    assert.equal(res.status, 200);
    assert.deepEqual((await config).mapKeyValue, { a: '1' });
    client.close();
  });

  test('a reconnect to another node goes on with the same device and session', async () => {
    const first = await connect(nodes[0], { query: { code: '-1' } });
    const code = await initSession(first, 'device-R');
    const firstId = first.id;
    first.close();
    const again = await connect(nodes[1], { query: { code: '-1', session: firstId } });
    assert.equal(await initSession(again, 'device-R'), code);
    const connections = await nodes[0].json('GET', '/admin/connections');
    const [c1, c2] = [firstId, again.id].map((sid) => connections.find((c) => c.socketId === sid));
    assert.equal(c2.session, c1.session);
    again.close();
  });

  test('stats and the dashboard answer as the SQLite store does', async () => {
    const sqlite = await startServer();
    try {
      // A fresh database on each side: the cluster's gets a database of its own for this.
      await play(sqlite);
      await play(null, nodes[0].url());
      const [fromPg, fromSqlite] = [await nodes[1].json('GET', '/admin/api/dashboard'),
                                    await sqlite.json('GET', '/admin/api/dashboard')];
      for (const key of Object.keys(EXPECTED)) {
        assert.deepEqual(fromSqlite[key], EXPECTED[key], `sqlite ${key}`);
        assert.deepEqual(fromPg[key], EXPECTED[key], `postgres ${key}`);
      }
      const today = new Date().toISOString().slice(0, 10);
      assert.deepEqual(fromSqlite.money, [{ day: today, ads: 2, purchases: 1 }]);
      assert.deepEqual(fromPg.money, fromSqlite.money);
      assert.deepEqual(fromSqlite.days, [{ day: today, players: 2, sessions: 2 }]);
      assert.equal(fromPg.days.length, 1);

      const [pgStats, sqliteStats] = [await nodes[0].json('GET', '/admin/stats'), await sqlite.json('GET', '/admin/stats')];
      assert.deepEqual(Object.keys(pgStats).sort(), Object.keys(sqliteStats).sort());
      assert.deepEqual(Object.keys(pgStats.refused).sort(), Object.keys(sqliteStats.refused).sort());
      for (const [name, n] of Object.entries(sqliteStats.counts)) assert.equal(typeof n, 'number', name);
      assert.equal(pgStats.counts.cs_ad_log, sqliteStats.counts.cs_ad_log);
    } finally {
      await sqlite.stop();
    }
  });

  test('partitioned by day: a repeat is still stored once, and old days are dropped by a command', async () => {
    const pg = require(path.join(serverDir, 'node_modules/pg'));
    const admin = new pg.Client({ connectionString: env.TELEMETRY_PG_URL });
    await admin.connect();
    await admin.query('CREATE DATABASE by_day');
    await admin.end();
    const url = { href: env.TELEMETRY_PG_URL.replace(/^(postgresql:\/\/[^/]*\/)[^?]*/, '$1by_day') };
    assert.notEqual(url.href, env.TELEMETRY_PG_URL);
    const server = await startServer(['--store', 'postgres', '--pg-url', url.href, '--pg-partitions']);
    const db = new pg.Client({ connectionString: url.href });
    await db.connect();
    try {
      const [a, b] = [await connect(server), await connect(server)];
      await initSession(a, 'device-D');
      const level = { level: 3, status: 'Pass', duration: 20, where: '' };
      // The same id twice in one batch, again from another connection, and an event with no id.
      await Promise.all([emitAcked(a, 'cs_level_log', level, { messageId: 'd-1' }),
                         emitAcked(a, 'cs_level_log', level, { messageId: 'd-1' })]);
      await emitAcked(b, 'cs_level_log', level, { messageId: 'd-1' });
      await emitAcked(a, 'cs_inapp_log', { productId: 'coins_100', level: 3 }, { messageId: 'd-2' });
      await emitAcked(a, 'cs_inapp_log', { productId: 'coins_100', level: 3 });
      const counts = async () => (await server.json('GET', '/admin/stats')).counts;
      assert.deepEqual(await counts(), { cs_init_session: 1, cs_level_log: 1, cs_inapp_log: 2 });
      const board = await server.json('GET', '/admin/api/dashboard');
      assert.deepEqual(board.funnel, [{ level: 3, started: 1, won: 1, lost: 0 }]);
      assert.deepEqual(board.products, [{ product: 'coins_100', n: 2 }]);

      const day = (offset) => new Date(Date.now() + offset * 86400000).toISOString().slice(0, 10).replace(/-/g, '_');
      const partitions = async () => (await db.query(
        `SELECT c.relname FROM pg_inherits i JOIN pg_class c ON c.oid = i.inhrelid
         JOIN pg_class p ON p.oid = i.inhparent WHERE p.relname = 'events' ORDER BY 1`)).rows.map((r) => r.relname);
      const made = await partitions();
      for (const offset of [-1, 0, 7]) assert.ok(made.includes(`events_${day(offset)}`), `${day(offset)} in ${made}`);

      const today = new Date().toISOString().slice(0, 10);
      const out = execFileSync(process.execPath, [path.join(serverDir, 'partitions.js'), 'drop', '--before', today],
                               { env: { ...process.env, TELEMETRY_PG_URL: url.href }, encoding: 'utf8' });
      assert.equal(out.trim(), `dropped events_${day(-1)} level_logs_${day(-1)} purchases_${day(-1)}`);
      assert.deepEqual(await partitions(), made.filter((name) => name !== `events_${day(-1)}`));
      assert.throws(() => execFileSync(process.execPath, [path.join(serverDir, 'partitions.js'), 'drop', '--before',
                                                          day(1).replace(/_/g, '-')],
                                       { env: { ...process.env, TELEMETRY_PG_URL: url.href }, stdio: 'pipe' }),
                    /is after today/);
      // Today's reports and their ids stay: a repeat is acknowledged and not stored again.
      assert.equal((await emitAcked(b, 'cs_level_log', level, { messageId: 'd-1' })).status, 0);
      assert.equal((await counts()).cs_level_log, 1);
      a.close();
      b.close();
      // A node that expects the other layout refuses the database, naming what to do.
      await assert.rejects(startServer(['--store', 'postgres', '--pg-url', url.href]), /start the nodes with --pg-partitions/);
    } finally {
      await db.end();
      await server.stop();
    }
  });

  test('stop ends the nodes and the database it started', () => {
    const postmaster = Number(fs.readFileSync(path.join(dir, 'c/pg/postmaster.pid'), 'utf8').split('\n')[0]);
    execFileSync('bash', [script, 'stop', '--dir', path.join(dir, 'c')], { stdio: 'inherit' });
    for (const pid of [...env.TELEMETRY_PIDS.split(' ').map(Number), postmaster]) {
      let state = 'gone';
      try {
        state = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1][0];
      } catch {}
      assert.ok(state === 'gone' || state === 'Z', `process ${pid} is still running (${state})`);
    }
    fs.rmSync(path.join(dir, 'c/cluster.env'));
  });
});
