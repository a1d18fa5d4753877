// A database written by the server before devices were tied to connections: opened by
// today's server, its codes still belong to their devices and its level logs reach the
// dashboard.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startServer, connect, initSession, serverDir } = require('./harness');
const Database = require(path.join(serverDir, 'node_modules/better-sqlite3'));

test('an older database keeps its codes and its reports', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'telemetry-old-db-'));
  const file = path.join(dir, 'old.sqlite3');
  const db = new Database(file);
  const now = Date.now();
  db.exec(`
    CREATE TABLE devices (code INTEGER PRIMARY KEY AUTOINCREMENT, device_id TEXT NOT NULL UNIQUE,
                          first_seen INTEGER NOT NULL, last_seen INTEGER NOT NULL);
    CREATE TABLE connections (id INTEGER PRIMARY KEY AUTOINCREMENT, socket_id TEXT NOT NULL, query TEXT NOT NULL,
                              address TEXT, connected_at INTEGER NOT NULL, disconnected_at INTEGER, reason TEXT);
    CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, connection_id INTEGER NOT NULL REFERENCES connections(id),
                         event TEXT NOT NULL, payload TEXT, received_at INTEGER NOT NULL);
    CREATE INDEX events_by_name ON events(event);
    CREATE TABLE delivered (message_id TEXT PRIMARY KEY, event_id INTEGER NOT NULL REFERENCES events(id)) WITHOUT ROWID;
    INSERT INTO devices VALUES (7, 'device-old', 0, 0);
    INSERT INTO connections VALUES (1, 'old-socket', '{}', '127.0.0.1', ${now}, ${now}, 'gone');
    INSERT INTO events VALUES (1, 1, 'cs_level_log', '{"level":3,"status":"Fail","duration":4,"where":"crash"}', ${now});
    INSERT INTO events VALUES (2, 1, 'cs_inapp_log', '{"productId":"no_ads"}', ${now});`);
  db.close();
  const server = await startServer([], { db: file });
  try {
    const s = await connect(server, { query: { code: '7' } });
    assert.equal(await initSession(s, 'device-old'), 7);
    s.close();
    const d = await server.json('GET', '/admin/api/dashboard');
    assert.deepEqual(d.funnel, [{ level: 3, started: 1, won: 0, lost: 1 }]);
    assert.deepEqual(d.losses, [{ reason: 'crash', n: 1 }]);
    assert.deepEqual(d.products, [{ product: 'no_ads', n: 1 }]);
    assert.equal((await server.json('GET', '/admin/events')).length, 3);
  } finally {
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
