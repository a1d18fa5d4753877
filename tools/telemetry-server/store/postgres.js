// The shared store: one PostgreSQL database for every node. Events are written in
// batches, one statement (one transaction) each, and an event's message id is a unique
// key: a message sent again is skipped by the database, whichever node receives it.
// With `partitions`, the events and what the dashboard reads of them are partitioned by
// day (old days go by dropping their partitions: partitions.js), and the message ids
// are kept in a table of their own, not partitioned, so that the key still holds across
// days.
'use strict';

const pg = require('pg');
const identity = require('./identity');
const dashboard = require('./dashboard');

// int8 as a JavaScript number: ids and times stay far below 2^53.
pg.types.setTypeParser(20, (v) => Number(v));

const SCHEMA = `
  CREATE TABLE IF NOT EXISTS device_codes (
    code        integer PRIMARY KEY,
    device_id   text NOT NULL,
    first_seen  bigint NOT NULL,
    last_seen   bigint NOT NULL
  );
  CREATE INDEX IF NOT EXISTS device_codes_by_id ON device_codes(device_id);
  CREATE TABLE IF NOT EXISTS connections (
    id              bigserial PRIMARY KEY,
    socket_id       text NOT NULL,
    query           text NOT NULL,
    address         text,
    connected_at    bigint NOT NULL,
    disconnected_at bigint,
    reason          text,
    device_code     integer,
    session_id      bigint
  );
  CREATE INDEX IF NOT EXISTS connections_by_socket ON connections(socket_id);
  CREATE INDEX IF NOT EXISTS connections_by_time ON connections(connected_at);
  CREATE TABLE IF NOT EXISTS events (
    id            bigserial PRIMARY KEY,
    connection_id bigint NOT NULL REFERENCES connections(id),
    event         text NOT NULL,
    payload       json,
    received_at   bigint NOT NULL,
    message_id    text UNIQUE
  );
  CREATE INDEX IF NOT EXISTS events_by_name_time ON events(event, received_at);
  CREATE TABLE IF NOT EXISTS level_logs (
    event_id    bigint PRIMARY KEY REFERENCES events(id),
    received_at bigint NOT NULL,
    level       bigint,
    won         boolean NOT NULL,
    duration    float8,
    reason      text
  );
  CREATE INDEX IF NOT EXISTS level_logs_by_time ON level_logs(received_at);
  CREATE TABLE IF NOT EXISTS purchases (
    event_id    bigint PRIMARY KEY REFERENCES events(id),
    received_at bigint NOT NULL,
    product     text NOT NULL
  );
  CREATE INDEX IF NOT EXISTS purchases_by_time ON purchases(received_at);
  CREATE TABLE IF NOT EXISTS socket_io_attachments (
    id          bigserial UNIQUE,
    created_at  timestamptz DEFAULT NOW(),
    payload     bytea
  );
`;

// The same tables, partitioned by day on received_at (milliseconds since 1970, UTC). A
// unique key of a partitioned table must hold the partition key, so the message ids that
// make a repeat be stored once are in "delivered".
const PARTITIONED_SCHEMA = SCHEMA
  .replace(/CREATE TABLE IF NOT EXISTS events \([^;]*?\);/s, `CREATE TABLE IF NOT EXISTS events (
    id            bigserial,
    connection_id bigint NOT NULL,
    event         text NOT NULL,
    payload       json,
    received_at   bigint NOT NULL,
    message_id    text,
    PRIMARY KEY (id, received_at)
  ) PARTITION BY RANGE (received_at);
  CREATE TABLE IF NOT EXISTS delivered (
    message_id  text PRIMARY KEY,
    received_at bigint NOT NULL
  );
  CREATE INDEX IF NOT EXISTS delivered_by_time ON delivered(received_at);`)
  .replace('event_id    bigint PRIMARY KEY REFERENCES events(id),\n    received_at bigint NOT NULL,\n    level',
           'event_id    bigint NOT NULL,\n    received_at bigint NOT NULL,\n    level')
  .replace('reason      text\n  );', 'reason      text,\n    PRIMARY KEY (event_id, received_at)\n  ) PARTITION BY RANGE (received_at);')
  .replace('event_id    bigint PRIMARY KEY REFERENCES events(id),\n    received_at bigint NOT NULL,\n    product     text NOT NULL\n  );',
           'event_id    bigint NOT NULL,\n    received_at bigint NOT NULL,\n    product     text NOT NULL,\n' +
           '    PRIMARY KEY (event_id, received_at)\n  ) PARTITION BY RANGE (received_at);');
const PARTITIONED_TABLES = ['events', 'level_logs', 'purchases'];
const DAY_MS = 24 * 3600 * 1000;
const DAYS_AHEAD = 7;  // an insert with no partition for its day fails, and its batch with it

// "2027-01-04" for the day holding `ms`, and the partition's name for it.
const dayOf = (ms) => new Date(Math.floor(ms / DAY_MS) * DAY_MS).toISOString().slice(0, 10);
const partitionName = (table, day) => `${table}_${day.replace(/-/g, '_')}`;

// A batch's columns as rows, each with the event id it will be stored under; both
// layouts start their insert from it.
const BATCH_INPUT = `WITH input AS MATERIALIZED (
         SELECT nextval('events_id_seq') AS id, t.*
         FROM unnest($1::bigint[], $2::text[], $3::json[], $4::bigint[], $5::text[], $6::text[], $7::bigint[],
                     $8::boolean[], $9::float8[], $10::text[], $11::text[])
              AS t(connection_id, event, payload, received_at, message_id, kind, level, won, duration, reason, product)),`;

class PostgresStore {
  constructor(url, { poolSize = 10, partitions = false } = {}) {
    this.kind = 'postgres';
    this.partitioned = partitions;
    this.pool = new pg.Pool({ connectionString: url, max: poolSize });
    this.pool.on('error', () => {});  // an idle client's lost link: the next query reconnects
    this.identity = {
      earlier: async (socketId, connectionId) => (await this.pool.query(
        `SELECT c.id, c.session_id, d.code, d.device_id FROM connections c
         JOIN device_codes d ON d.code = c.device_code WHERE c.socket_id = $1 AND c.id < $2
         ORDER BY c.id DESC LIMIT 1`, [socketId, connectionId])).rows[0],
      device: async (code, deviceId) => (await this.pool.query(
        'SELECT code FROM device_codes WHERE code = $1 AND device_id = $2', [code, deviceId])).rows[0],
      addDevice: async (code, deviceId, now) => (await this.pool.query(
        `INSERT INTO device_codes (code, device_id, first_seen, last_seen) VALUES ($1, $2, $3, $3)
         ON CONFLICT (code) DO NOTHING`, [code, deviceId, now])).rowCount === 1,
      touch: (code, now) => this.pool.query('UPDATE device_codes SET last_seen = $2 WHERE code = $1', [code, now]),
      attribute: (code, session, connectionId) => this.pool.query(
        'UPDATE connections SET device_code = $1, session_id = $2 WHERE id = $3', [code, session, connectionId]),
    };
  }

  // Creates the tables when missing; several nodes starting at once take turns.
  async open() {
    const client = await this.pool.connect();
    try {
      await client.query('SELECT pg_advisory_lock(7316001)');
      try {
        // Checked before anything is made: a database keeps the layout it was made with.
        const { rows } = await client.query(
          `SELECT to_regclass('events') IS NOT NULL AS made,
                  EXISTS (SELECT 1 FROM pg_partitioned_table WHERE partrelid = to_regclass('events')) AS p`);
        if (rows[0].made && rows[0].p !== this.partitioned) {
          throw new Error(this.partitioned
            ? 'the database has events not partitioned by day: use a new database for --pg-partitions'
            : 'the database has events partitioned by day: start the nodes with --pg-partitions');
        }
        await client.query(this.partitioned ? PARTITIONED_SCHEMA : SCHEMA);
        if (this.partitioned) await this.addPartitions(client, Date.now());
      } finally {
        await client.query('SELECT pg_advisory_unlock(7316001)');
      }
    } finally {
      client.release();
    }
    if (this.partitioned) {
      // The days ahead, made again every hour by every node (each makes what is missing).
      this.partitionTimer = setInterval(() => {
        this.addPartitions(this.pool, Date.now()).catch(() => {});
      }, 3600 * 1000);
      this.partitionTimer.unref();
    }
    return this;
  }

  // The partitions of yesterday to DAYS_AHEAD days ahead, those that are missing.
  async addPartitions(db, now) {
    for (let d = -1; d <= DAYS_AHEAD; d++) {
      const from = (Math.floor(now / DAY_MS) + d) * DAY_MS;
      for (const table of PARTITIONED_TABLES) {
        await db.query(`CREATE TABLE IF NOT EXISTS ${partitionName(table, dayOf(from))} PARTITION OF ${table}
                        FOR VALUES FROM (${from}) TO (${from + DAY_MS})`);
      }
    }
  }

  // Drops the partitions of the days before `day` ("YYYY-MM-DD"), and the message ids of
  // those days that are older than the game's queue keeps a message (`keepIdsDays`): a
  // repeat of a younger one must still be found. Returns the partitions dropped.
  async dropPartitionsBefore(day, { keepIdsDays = 31, now = Date.now() } = {}) {
    if (!this.partitioned) throw new Error('the store is not partitioned by day');
    if (!/^\d{4}-\d{2}-\d{2}$/.test(day) || Number.isNaN(Date.parse(`${day}T00:00:00Z`))) {
      throw new Error(`not a day (YYYY-MM-DD): ${day}`);
    }
    const cut = Date.parse(`${day}T00:00:00Z`);
    if (cut > Math.floor(now / DAY_MS) * DAY_MS) throw new Error(`${day} is after today: today's reports would go`);
    const client = await this.pool.connect();
    const dropped = [];
    try {
      await client.query('BEGIN');
      const { rows } = await client.query(
        `SELECT c.relname AS name, p.relname AS parent, pg_get_expr(c.relpartbound, c.oid) AS bound
         FROM pg_inherits i JOIN pg_class c ON c.oid = i.inhrelid JOIN pg_class p ON p.oid = i.inhparent
         WHERE p.relname = ANY($1)`, [PARTITIONED_TABLES]);
      for (const r of rows) {
        const m = /TO \('?(-?\d+)'?\)/.exec(r.bound);
        if (!m || Number(m[1]) > cut) continue;
        await client.query(`ALTER TABLE ${r.parent} DETACH PARTITION ${r.name}`);
        await client.query(`DROP TABLE ${r.name}`);
        dropped.push(r.name);
      }
      await client.query('DELETE FROM delivered WHERE received_at < $1',
                         [Math.min(cut, now - keepIdsDays * DAY_MS)]);
      await client.query('COMMIT');
    } catch (e) {
      await client.query('ROLLBACK').catch(() => {});
      throw e;
    } finally {
      client.release();
    }
    return dropped.sort();
  }

  async addConnection({ socketId, query, address, connectedAt }) {
    const { rows } = await this.pool.query(
      'INSERT INTO connections (socket_id, query, address, connected_at) VALUES ($1, $2, $3, $4) RETURNING id',
      [socketId, query, address, connectedAt]);
    return rows[0].id;
  }

  async endConnection(id, at, reason) {
    await this.pool.query('UPDATE connections SET disconnected_at = $1, reason = $2 WHERE id = $3', [at, reason, id]);
  }

  // One statement for the batch, events and what the dashboard reads of them together: it
  // commits or fails whole. An event whose message id is stored already is skipped, and so
  // are its facts.
  async storeEvents(items) {
    const cols = Array.from({ length: 11 }, () => []);
    for (const it of items) {
      const f = it.facts || {};
      const row = [it.connectionId, it.event, it.payload, it.receivedAt, it.messageId, f.kind ?? null,
                   f.level ?? null, f.won ?? null, f.duration ?? null, f.reason ?? null, f.product ?? null];
      row.forEach((v, i) => cols[i].push(v));
    }
    if (this.partitioned) return this.storePartitioned(cols);
    await this.pool.query(
      `${BATCH_INPUT}
       stored AS (
         INSERT INTO events (id, connection_id, event, payload, received_at, message_id)
         SELECT id, connection_id, event, payload, received_at, message_id FROM input
         ON CONFLICT (message_id) DO NOTHING RETURNING id),
       levels AS (
         INSERT INTO level_logs SELECT i.id, i.received_at, i.level, i.won, i.duration, i.reason
         FROM input i JOIN stored USING (id) WHERE i.kind = 'level')
       INSERT INTO purchases SELECT i.id, i.received_at, i.product FROM input i JOIN stored USING (id)
       WHERE i.kind = 'purchase'`, cols);
  }

  // The same on the partitioned tables: an id new to "delivered" lets its first event of
  // the batch in; an event without an id always goes in.
  async storePartitioned(cols) {
    await this.pool.query(
      `${BATCH_INPUT}
       fresh AS (
         INSERT INTO delivered (message_id, received_at)
         SELECT DISTINCT ON (message_id) message_id, received_at FROM input WHERE message_id IS NOT NULL
         ORDER BY message_id, id
         ON CONFLICT DO NOTHING RETURNING message_id),
       keep AS MATERIALIZED (
         SELECT * FROM input WHERE message_id IS NULL
         UNION ALL
         (SELECT DISTINCT ON (message_id) * FROM input WHERE message_id IN (SELECT message_id FROM fresh)
          ORDER BY message_id, id)),
       stored AS (
         INSERT INTO events (id, connection_id, event, payload, received_at, message_id)
         SELECT id, connection_id, event, payload, received_at, message_id FROM keep),
       levels AS (
         INSERT INTO level_logs SELECT id, received_at, level, won, duration, reason FROM keep WHERE kind = 'level')
       INSERT INTO purchases SELECT id, received_at, product FROM keep WHERE kind = 'purchase'`, cols);
  }

  async claimDevice(claim) {
    return identity.claim(claim, this.identity);
  }

  async counts() {
    const { rows } = await this.pool.query('SELECT event, COUNT(*) AS n FROM events GROUP BY event');
    return Object.fromEntries(rows.map((r) => [r.event, Number(r.n)]));
  }

  async eventsPage(since, name, limit) {
    const select = `SELECT e.id, e.event, e.payload::text AS payload, e.received_at, c.socket_id, c.query,
                           c.device_code, c.session_id
                    FROM events e JOIN connections c ON c.id = e.connection_id`;
    const { rows } = name
      ? await this.pool.query(`${select} WHERE e.id > $1 AND e.event = $2 ORDER BY e.id LIMIT $3`, [since, name, limit])
      : await this.pool.query(`${select} WHERE e.id > $1 ORDER BY e.id LIMIT $2`, [since, limit]);
    return rows;
  }

  async connectionsPage(since, limit) {
    const { rows } = await this.pool.query('SELECT * FROM connections WHERE id > $1 ORDER BY id LIMIT $2', [since, limit]);
    return rows;
  }

  async dashboard(fromMs, toMs) {
    const keys = Object.keys(dashboard.postgres);
    const results = await Promise.all(keys.map((k) => this.pool.query(dashboard.postgres[k], [fromMs, toMs])));
    return dashboard.shape(Object.fromEntries(keys.map((k, i) => [k, results[i].rows])));
  }

  async close() {
    if (this.partitionTimer) clearInterval(this.partitionTimer);
    await this.pool.end();
  }
}

module.exports = { PostgresStore };
