#!/usr/bin/env node
// The event export at scale: fills a fresh database with ROWS events (a million by
// default), starts the server on it, reads the whole GET /admin/events and prints one
// JSON line {"rows","seconds","bytes","serverPeakRssMB"}: the time from the request to
// the last byte, and the server's peak resident memory over its life.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const Database = require('better-sqlite3');

const rows = Number(process.argv[2] || 1e6);
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'export-bench-'));
const dbFile = path.join(dir, 'telemetry.sqlite3');
const serverJs = path.join(__dirname, '..', 'server.js');
const token = 'export-bench-admin-token';

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [serverJs, '--port', '0', '--db', dbFile, '--quiet'],
                        { stdio: ['pipe', 'pipe', 'inherit'], env: { ...process.env, TELEMETRY_ADMIN_TOKEN: token } });
    child.stdout.setEncoding('utf8');
    child.stdout.once('data', (line) => {
      const m = /listening on .*:(\d+)/.exec(line);
      if (m) resolve({ child, port: Number(m[1]) }); else reject(new Error(`server said: ${line}`));
    });
    child.once('exit', (code) => reject(new Error(`server exited with ${code}`)));
  });
}

function stopServer(child) {
  return new Promise((resolve) => { child.once('exit', resolve); child.kill('SIGTERM'); });
}

function peakRssMB(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmHWM:\s+(\d+) kB/.exec(status)[1]) / 1024;
}

async function main() {
  let { child } = await startServer();  // creates the schema
  await stopServer(child);
  const db = new Database(dbFile);
  const connection = Number(db.prepare(`INSERT INTO connections (socket_id, query, address, connected_at)
                                        VALUES ('bench', '{"version":"1.0","platform":"android"}', '127.0.0.1', 0)`)
    .run().lastInsertRowid);
  const add = db.prepare('INSERT INTO events (connection_id, event, payload, received_at) VALUES (?, ?, ?, ?)');
  db.transaction(() => {
    for (let i = 0; i < rows; i++) {
      add.run(connection, 'cs_level_log', JSON.stringify({ level: 1 + i % 40, difficulty: 'normal', duration: 37,
                                                           status: 'pass', where: 'GamePlay', clientTime: 1.7e12 + i }),
              1.7e12 + i);
    }
  })();
  db.close();

  let port;
  ({ child, port } = await startServer());
  const start = process.hrtime.bigint();
  const bytes = await new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: '/admin/events', headers: { authorization: `Bearer ${token}` } }, (res) => {
      let n = 0;
      res.on('data', (chunk) => { n += chunk.length; });
      res.on('end', () => (res.statusCode === 200 ? resolve(n) : reject(new Error(`HTTP ${res.statusCode}`))));
    }).on('error', reject);
  });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const serverPeakRssMB = Math.round(peakRssMB(child.pid));
  await stopServer(child);
  fs.rmSync(dir, { recursive: true, force: true });
  console.log(JSON.stringify({ rows, seconds: Number(seconds.toFixed(2)), bytes, serverPeakRssMB }));
}

main().catch((e) => { console.error(`export-bench: ${e.message}`); fs.rmSync(dir, { recursive: true, force: true }); process.exit(1); });
