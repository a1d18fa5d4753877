// The embedded store: one SQLite file, for development, the game's tests and a single
// process. Every method returns a promise, like the PostgreSQL store's.
'use strict';

const Database = require('better-sqlite3');
const identity = require('./identity');
const dashboard = require('./dashboard');

class SqliteStore {
  constructor(file) {
    this.kind = 'sqlite';
    const db = new Database(file);
    this.db = db;
    db.pragma('journal_mode = WAL');
    db.pragma('synchronous = NORMAL');
    db.exec(`
      CREATE TABLE IF NOT EXISTS device_codes (
        code        INTEGER PRIMARY KEY,
        device_id   TEXT NOT NULL,
        first_seen  INTEGER NOT NULL,
        last_seen   INTEGER NOT NULL
      );
      CREATE INDEX IF NOT EXISTS device_codes_by_id ON device_codes(device_id);
      CREATE TABLE IF NOT EXISTS connections (
        id              INTEGER PRIMARY KEY AUTOINCREMENT,
        socket_id       TEXT NOT NULL,
        query           TEXT NOT NULL,
        address         TEXT,
        connected_at    INTEGER NOT NULL,
        disconnected_at INTEGER,
        reason          TEXT
      );
      CREATE TABLE IF NOT EXISTS events (
        id            INTEGER PRIMARY KEY AUTOINCREMENT,
        connection_id INTEGER NOT NULL REFERENCES connections(id),
        event         TEXT NOT NULL,
        payload       TEXT,
        received_at   INTEGER NOT NULL
      );
      CREATE INDEX IF NOT EXISTS events_by_name ON events(event);
      CREATE TABLE IF NOT EXISTS delivered (
        message_id  TEXT PRIMARY KEY,
        event_id    INTEGER NOT NULL REFERENCES events(id)
      ) WITHOUT ROWID;
    `);
    // Files written before devices were tied to connections: the columns are added, and the
    // codes handed out then are kept.
    const columns = new Set(db.prepare('PRAGMA table_info(connections)').all().map((c) => c.name));
    if (!columns.has('device_code')) db.exec('ALTER TABLE connections ADD COLUMN device_code INTEGER');
    if (!columns.has('session_id')) db.exec('ALTER TABLE connections ADD COLUMN session_id INTEGER');
    db.exec(`CREATE INDEX IF NOT EXISTS connections_by_socket ON connections(socket_id);
             CREATE INDEX IF NOT EXISTS connections_by_time ON connections(connected_at);
             CREATE INDEX IF NOT EXISTS events_by_name_time ON events(event, received_at);`);
    // What the dashboard reads (store/facts.js); a file written before these tables gets them
    // filled from its events once.
    const hasFacts = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'level_logs'").get();
    db.exec(`
      CREATE TABLE IF NOT EXISTS level_logs (
        event_id    INTEGER PRIMARY KEY REFERENCES events(id),
        received_at INTEGER NOT NULL,
        level       INTEGER,
        won         INTEGER NOT NULL,
        duration    REAL,
        reason      TEXT
      );
      CREATE INDEX IF NOT EXISTS level_logs_by_time ON level_logs(received_at);
      CREATE TABLE IF NOT EXISTS purchases (
        event_id    INTEGER PRIMARY KEY REFERENCES events(id),
        received_at INTEGER NOT NULL,
        product     TEXT NOT NULL
      );
      CREATE INDEX IF NOT EXISTS purchases_by_time ON purchases(received_at);`);
    if (!hasFacts) this.backfillFacts(db);
    const old = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'devices'").get();
    if (old) {
      db.exec(`INSERT OR IGNORE INTO device_codes SELECT code, device_id, first_seen, last_seen FROM devices;
               DROP TABLE devices;`);
    }

    this.sql = {
      addConnection: db.prepare('INSERT INTO connections (socket_id, query, address, connected_at) VALUES (?, ?, ?, ?)'),
      endConnection: db.prepare('UPDATE connections SET disconnected_at = ?, reason = ? WHERE id = ?'),
      addEvent: db.prepare('INSERT INTO events (connection_id, event, payload, received_at) VALUES (?, ?, ?, ?)'),
      addLevelLog: db.prepare('INSERT INTO level_logs VALUES (?, ?, ?, ?, ?, ?)'),
      addPurchase: db.prepare('INSERT INTO purchases VALUES (?, ?, ?)'),
      isDelivered: db.prepare('SELECT 1 FROM delivered WHERE message_id = ?'),
      addDelivered: db.prepare('INSERT INTO delivered (message_id, event_id) VALUES (?, ?)'),
      earlier: db.prepare(`SELECT c.id, c.session_id, d.code, d.device_id FROM connections c
                           JOIN device_codes d ON d.code = c.device_code WHERE c.socket_id = ? AND c.id < ?
                           ORDER BY c.id DESC LIMIT 1`),
      device: db.prepare('SELECT code FROM device_codes WHERE code = ? AND device_id = ?'),
      addDevice: db.prepare('INSERT OR IGNORE INTO device_codes (code, device_id, first_seen, last_seen) VALUES (?, ?, ?, ?)'),
      touchDevice: db.prepare('UPDATE device_codes SET last_seen = ? WHERE code = ?'),
      attribute: db.prepare('UPDATE connections SET device_code = ?, session_id = ? WHERE id = ?'),
      counts: db.prepare('SELECT event, COUNT(*) AS n FROM events GROUP BY event'),
      eventsAll: db.prepare(`SELECT e.id, e.event, e.payload, e.received_at, c.socket_id, c.query, c.device_code,
                                    c.session_id
                             FROM events e JOIN connections c ON c.id = e.connection_id
                             WHERE e.id > ? ORDER BY e.id LIMIT ?`),
      eventsNamed: db.prepare(`SELECT e.id, e.event, e.payload, e.received_at, c.socket_id, c.query, c.device_code,
                                      c.session_id
                               FROM events e JOIN connections c ON c.id = e.connection_id
                               WHERE e.id > ? AND e.event = ? ORDER BY e.id LIMIT ?`),
      connections: db.prepare('SELECT * FROM connections WHERE id > ? ORDER BY id LIMIT ?'),
    };
    this.writeBatch = db.transaction((items) => {
      for (const item of items) {
        if (item.messageId !== null && this.sql.isDelivered.get(item.messageId)) continue;
        const eventId = this.sql.addEvent.run(item.connectionId, item.event, item.payload, item.receivedAt)
          .lastInsertRowid;
        if (item.messageId !== null) this.sql.addDelivered.run(item.messageId, eventId);
        const f = item.facts;
        if (f && f.kind === 'level') {
          this.sql.addLevelLog.run(eventId, item.receivedAt, f.level, f.won ? 1 : 0, f.duration, f.reason);
        } else if (f && f.kind === 'purchase') {
          this.sql.addPurchase.run(eventId, item.receivedAt, f.product);
        }
      }
    });
    this.identity = {
      earlier: (socketId, connectionId) => this.sql.earlier.get(socketId, connectionId),
      device: (code, deviceId) => this.sql.device.get(code, deviceId),
      addDevice: (code, deviceId, now) => this.sql.addDevice.run(code, deviceId, now, now).changes === 1,
      touch: (code, now) => this.sql.touchDevice.run(now, code),
      attribute: (code, session, connectionId) => this.sql.attribute.run(code, session, connectionId),
    };
  }

  backfillFacts(db) {
    const { factsOf } = require('./facts');
    const page = db.prepare(`SELECT id, event, payload, received_at FROM events
                             WHERE event IN ('cs_level_log', 'cs_inapp_log') AND id > ? ORDER BY id LIMIT 10000`);
    const level = db.prepare('INSERT INTO level_logs VALUES (?, ?, ?, ?, ?, ?)');
    const purchase = db.prepare('INSERT INTO purchases VALUES (?, ?, ?)');
    const parsed = (text) => {
      try {
        return JSON.parse(text);
      } catch {
        return undefined;
      }
    };
    db.transaction(() => {  // a page at a time: the connection cannot write while it iterates
      for (let since = 0, rows; (rows = page.all(since)).length > 0; since = rows[rows.length - 1].id) {
        for (const r of rows) {
          const f = factsOf(r.event, [parsed(r.payload)]);
          if (f && f.kind === 'level') level.run(r.id, r.received_at, f.level, f.won ? 1 : 0, f.duration, f.reason);
          else if (f && f.kind === 'purchase') purchase.run(r.id, r.received_at, f.product);
        }
      }
    })();
  }

  async addConnection({ socketId, query, address, connectedAt }) {
    return Number(this.sql.addConnection.run(socketId, query, address, connectedAt).lastInsertRowid);
  }

  async endConnection(id, at, reason) {
    this.sql.endConnection.run(at, reason, id);
  }

  // Stores a batch in one transaction; resolves once it has committed.
  async storeEvents(items) {
    this.writeBatch(items);
  }

  async claimDevice(claim) {
    return identity.claim(claim, this.identity);
  }

  async counts() {
    return Object.fromEntries(this.sql.counts.all().map((r) => [r.event, r.n]));
  }

  async eventsPage(since, name, limit) {
    return name ? this.sql.eventsNamed.all(since, name, limit) : this.sql.eventsAll.all(since, limit);
  }

  async connectionsPage(since, limit) {
    return this.sql.connections.all(since, limit);
  }

  async dashboard(fromMs, toMs) {
    const out = {};
    for (const [key, query] of Object.entries(dashboard.sqlite)) {
      out[key] = this.db.prepare(query).all({ from: fromMs, to: toMs });
    }
    return dashboard.shape(out);
  }

  async close() {
    this.db.close();
  }
}

module.exports = { SqliteStore };
