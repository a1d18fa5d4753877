#!/usr/bin/env node
// The telemetry service under load, on loopback: CLIENTS clients (3,000 by default) spread
// over 3 nodes on one PostgreSQL, each sending RATE acknowledged events a second (5) for
// SECONDS (60). A third of the way in, one node is killed with SIGKILL and started again
// a few seconds later; its clients reconnect to the other nodes and send again what was
// not acknowledged, under the same message ids, as the game's queue does. Then the same
// load on one SQLite node. Prints one JSON line per run and the ratio:
//   acknowledged events a second (acknowledgements that came within the window, over its
//   length), the 50th and 99th percentile of the acknowledgement time,
//   and, counted in the database, acknowledged events missing and events stored twice.
//
//   node bench/cluster-load.js [--clients 3000] [--rate 5] [--seconds 60] [--only postgres|sqlite]
'use strict';
const { execFileSync, fork, spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const { freePorts } = require('./free-ports');

const repo = path.resolve(__dirname, '../../..');
const serverJs = path.join(__dirname, '..', 'server.js');
const WORKERS = 3;
const HIST_MS = 60000;  // acknowledgement times are counted in 1 ms buckets up to this
const OPEN_FLAGS = ['--max-connections-per-address', '0', '--max-sockets-per-address', '0',
                    '--max-handshakes-per-second', '0'];  // all from 127.0.0.1

// ---- a worker: its share of the clients ----

function worker() {
  const { io } = require('socket.io-client');
  process.once('message', ({ ports, first, count, rate, seconds, startAt }) => {
    const hist = new Uint32Array(HIST_MS + 1);
    let acked = 0, sentInWindow = 0, ackedInWindow = 0, reconnects = 0;
    const clients = [];
    const endAt = startAt + seconds * 1000;
    for (let i = 0; i < count; i++) {
      const c = { id: first + i, node: (first + i) % ports.length, seq: 0, unacked: new Map(), socket: null };
      clients.push(c);
      const open = () => {
        const socket = io(`ws://127.0.0.1:${ports[c.node]}`, { path: '/publish/', transports: ['websocket'],
                                                               reconnection: false, forceNew: true, timeout: 10000 });
        c.socket = socket;
        socket.on('connect', () => {
          for (const [s, e] of c.unacked) send(c, s, e);  // what the lost link took, again
        });
        const lost = () => {
          if (c.socket !== socket) return;
          socket.removeAllListeners();
          socket.close();
          reconnects++;
          c.node = (c.node + 1) % ports.length;  // another node
          setTimeout(open, 50 + Math.random() * 200);
        };
        socket.on('disconnect', lost);
        socket.on('connect_error', lost);
      };
      setTimeout(open, Math.max(0, startAt - Date.now() - 8000) + (i / count) * 7000);  // the ramp before the start
    }
    function send(c, s, e) {
      const socket = c.socket;
      socket.timeout(20000).emit('cs_level_log', { level: 1 + (s % 20), difficulty: 'Easy', duration: 30,
                                                   status: s % 3 ? 'Pass' : 'Fail', where: '', clientTime: e.at,
                                                   c: c.id, s }, { messageId: `c${c.id}-${s}` }, (err) => {
        if (err || !c.unacked.has(s)) return;  // lost or already acknowledged: sent again on the next link
        c.unacked.delete(s);
        const now = Date.now();
        hist[Math.min(HIST_MS, now - e.at)]++;
        acked++;
        if (now <= endAt) ackedInWindow++;  // the rate: acknowledgements that came within the window
      });
    }
    const tick = setInterval(() => {
      const now = Date.now();
      if (now < startAt) return;
      if (now >= endAt) return;
      for (const c of clients) {
        const due = Math.floor(((now - startAt) / 1000) * rate);
        while (c.seq < due) {
          const s = c.seq++;
          const e = { at: now };
          c.unacked.set(s, e);
          sentInWindow++;
          if (c.socket && c.socket.connected) send(c, s, e);
        }
      }
    }, 20);
    // After the window: wait until everything is acknowledged (or 60 s more), then report.
    const report = setInterval(() => {
      const left = clients.reduce((n, c) => n + c.unacked.size, 0);
      if (Date.now() < endAt + 500 || (left > 0 && Date.now() < endAt + 60000)) return;
      clearInterval(tick);
      clearInterval(report);
      const unacked = clients.map((c) => [c.id, [...c.unacked.keys()]]).filter(([, l]) => l.length);
      const sent = clients.map((c) => [c.id, c.seq]);
      for (const c of clients) { c.socket.removeAllListeners(); c.socket.close(); }
      process.send({ hist: Array.from(hist), acked, ackedInWindow, sentInWindow, reconnects, unacked, sent },
                   () => process.exit(0));
    }, 250);
  });
}

// ---- the coordinator ----

function startNode(port, flags, env) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [serverJs, '--port', String(port), '--quiet', ...flags],
                        { stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, ...env } });
    readline.createInterface({ input: child.stdout }).once('line', (line) => {
      const m = /listening on .*:(\d+)/.exec(line);
      if (m) resolve({ child, port: Number(m[1]) }); else reject(new Error(`server said: ${line}`));
    });
    child.once('exit', (code) => reject(new Error(`node exited with ${code}`)));
  });
}

function percentile(hist, q) {
  const total = hist.reduce((a, b) => a + b, 0);
  let seen = 0;
  for (let ms = 0; ms < hist.length; ms++) {
    seen += hist[ms];
    if (seen >= total * q) return ms;
  }
  return hist.length;
}

async function runLoad(ports, { clients, rate, seconds }, during) {
  const startAt = Date.now() + 9000;
  const per = Math.ceil(clients / WORKERS);
  const workers = [];
  for (let w = 0; w < WORKERS; w++) {
    const child = fork(__filename, ['--worker'], { cwd: path.join(__dirname, '..') });
    child.send({ ports, first: w * per, count: Math.min(per, clients - w * per), rate, seconds, startAt });
    workers.push(new Promise((resolve, reject) => {
      child.once('message', resolve);
      child.once('exit', (code) => code && reject(new Error(`worker exited with ${code}`)));
    }));
  }
  const duringDone = during ? during(startAt) : Promise.resolve();
  const reports = await Promise.all(workers);
  await duringDone;
  const hist = new Array(HIST_MS + 1).fill(0);
  for (const r of reports) r.hist.forEach((n, i) => { hist[i] += n; });
  return {
    clients, rate, seconds,
    ackedPerSecond: Math.round(reports.reduce((n, r) => n + r.ackedInWindow, 0) / seconds),
    sentPerSecond: Math.round(reports.reduce((n, r) => n + r.sentInWindow, 0) / seconds),
    acked: reports.reduce((n, r) => n + r.acked, 0),
    p50AckMs: percentile(hist, 0.5), p99AckMs: percentile(hist, 0.99), maxAckMs: percentile(hist, 1),
    reconnects: reports.reduce((n, r) => n + r.reconnects, 0),
    unackedAtEnd: reports.reduce((n, r) => n + r.unacked.reduce((m, [, l]) => m + l.length, 0), 0),
    sent: reports.flatMap((r) => r.sent), unacked: reports.flatMap((r) => r.unacked),
  };
}

// Acknowledged events missing from the store and events stored more than once, from the
// rows (client, seq) the store holds.
function audit(result, rows) {
  const stored = new Map();
  let twice = 0;
  for (const { c, s } of rows) {
    const key = `${c}-${s}`;
    if (stored.has(key)) twice++;
    stored.set(key, true);
  }
  const unacked = new Map(result.unacked.map(([c, l]) => [c, new Set(l)]));
  let missing = 0;
  for (const [c, n] of result.sent) {
    for (let s = 0; s < n; s++) if (!unacked.get(c)?.has(s) && !stored.has(`${c}-${s}`)) missing++;
  }
  const { sent, unacked: _, ...summary } = result;
  return { ...summary, storedRows: rows.length, missing, storedTwice: twice };
}

async function postgresRun(dir, options) {
  const pg = require('pg');
  const cluster = path.join(dir, 'pg');
  const base = await freePorts(3);
  execFileSync('bash', [path.join(repo, 'scripts/telemetry-cluster.sh'), 'start', '--nodes', '3', '--port', String(base),
                        '--dir', cluster, '--', ...OPEN_FLAGS], { stdio: ['ignore', 'ignore', 'inherit'] });
  const env = Object.fromEntries(execFileSync('bash', ['-c', `set -a && source "${cluster}/cluster.env" && env`],
    { encoding: 'utf8' }).split('\n').filter((l) => l.startsWith('TELEMETRY_')).map((l) => [l.slice(0, l.indexOf('=')),
                                                                                          l.slice(l.indexOf('=') + 1)]));
  const ports = env.TELEMETRY_PORTS.split(' ').map(Number);
  const pids = env.TELEMETRY_PIDS.split(' ').map(Number);
  let restarted = null;
  try {
    const result = await runLoad(ports, options, async (startAt) => {
      const killAt = startAt + (options.seconds * 1000) / 3;
      await new Promise((r) => setTimeout(r, killAt - Date.now()));
      process.kill(pids[0], 'SIGKILL');
      await new Promise((r) => setTimeout(r, 5000));
      restarted = await startNode(ports[0], ['--store', 'postgres', ...OPEN_FLAGS],
                                  { TELEMETRY_PG_URL: env.TELEMETRY_PG_URL, TELEMETRY_ADMIN_TOKEN: env.TELEMETRY_ADMIN_TOKEN });
    });
    const client = new pg.Client({ connectionString: env.TELEMETRY_PG_URL });
    await client.connect();
    const { rows } = await client.query(`SELECT (payload ->> 'c')::int AS c, (payload ->> 's')::int AS s FROM events
                                         WHERE event = 'cs_level_log'`);
    await client.end();
    return { store: 'postgres', nodes: 3, killed: `port ${ports[0]} at ${options.seconds / 3} s, back 5 s later`,
             ...audit(result, rows) };
  } finally {
    if (restarted) process.kill(restarted.child.pid, 'SIGTERM');
    execFileSync('bash', [path.join(repo, 'scripts/telemetry-cluster.sh'), 'stop', '--dir', cluster], { stdio: 'inherit' });
  }
}

async function sqliteRun(dir, options) {
  const Database = require('better-sqlite3');
  const db = path.join(dir, 'telemetry.sqlite3');
  const node = await startNode(await freePorts(1), ['--db', db, ...OPEN_FLAGS], { TELEMETRY_ADMIN_TOKEN: 'x'.repeat(20) });
  let result;
  try {
    result = await runLoad([node.port], options);
  } finally {
    await new Promise((resolve) => { node.child.once('exit', resolve); process.kill(node.child.pid, 'SIGTERM'); });
  }
  const sql = new Database(db, { readonly: true });
  const rows = sql.prepare(`SELECT json_extract(payload, '$.c') AS c, json_extract(payload, '$.s') AS s FROM events
                            WHERE event = 'cs_level_log'`).all();
  sql.close();
  return { store: 'sqlite', nodes: 1, ...audit(result, rows) };
}

async function main() {
  const args = process.argv.slice(2);
  const arg = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
  const options = { clients: Number(arg('--clients', 3000)), rate: Number(arg('--rate', 5)),
                    seconds: Number(arg('--seconds', 60)) };
  const only = arg('--only', null);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cluster-load-'));
  fs.chmodSync(dir, 0o711);
  try {
    const results = {};
    if (only !== 'sqlite') console.log(JSON.stringify(results.postgres = await postgresRun(dir, options)));
    if (only !== 'postgres') console.log(JSON.stringify(results.sqlite = await sqliteRun(dir, options)));
    if (results.postgres && results.sqlite) {
      console.log(JSON.stringify({ ackedPerSecondRatio: Number((results.postgres.ackedPerSecond /
                                                                results.sqlite.ackedPerSecond).toFixed(2)) }));
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

if (process.argv[2] === '--worker') worker();
else main().catch((e) => { console.error(`cluster-load: ${e.stack || e}`); process.exit(1); });
