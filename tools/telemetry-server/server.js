#!/usr/bin/env node
// Reference telemetry server of Errand City: Socket.IO 4 over WebSocket at
// the path "/publish/", every client event stored in SQLite, account codes per device id,
// and a small loopback-only admin API for tests and operators. See README.md.
'use strict';

const http = require('http');
const https = require('https');
const fs = require('fs');
const { Server } = require('socket.io');
const Database = require('better-sqlite3');
const limits = require('./limits');

function parseArgs(argv) {
  const opts = { host: '127.0.0.1', port: 3000, db: 'telemetry.sqlite3', config: null, path: '/publish/',
                 pingInterval: 25000, pingTimeout: 20000, quiet: false, tlsCert: null, tlsKey: null,
                 limits: { ...limits.DEFAULTS } };
  for (let i = 0; i < argv.length; i++) {
    const flag = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${flag} needs a value`);
      return argv[++i];
    };
    const limit = (key) => {
      const n = Number(value());
      if (!Number.isFinite(n) || n < 0) throw new Error(`${flag} needs a number, 0 or more`);
      opts.limits[key] = n;
    };
    switch (flag) {
      case '--host': opts.host = value(); break;
      case '--port': opts.port = Number(value()); break;
      case '--db': opts.db = value(); break;
      case '--config': opts.config = value(); break;
      case '--path': opts.path = value(); break;
      case '--ping-interval': opts.pingInterval = Number(value()); break;
      case '--ping-timeout': opts.pingTimeout = Number(value()); break;
      case '--quiet': opts.quiet = true; break;
      case '--tls-cert': opts.tlsCert = value(); break;
      case '--tls-key': opts.tlsKey = value(); break;
      case '--max-depth': limit('maxDepth'); break;
      case '--max-event-bytes': limit('maxEventBytes'); break;
      case '--max-events-per-second': limit('maxEventsPerSecond'); break;
      case '--max-bytes-per-second': limit('maxBytesPerSecond'); break;
      case '--burst-seconds': limit('burstSeconds'); break;
      case '--max-connections-per-address': limit('maxConnectionsPerAddress'); break;
      case '--help':
        console.log('usage: node server.js [--host 127.0.0.1] [--port 3000|0] [--db FILE] [--config FILE]\n' +
                    '                      [--path /publish/] [--ping-interval MS] [--ping-timeout MS] [--quiet]\n' +
                    '                      [--tls-cert PEM --tls-key PEM] [--max-depth N] [--max-event-bytes N]\n' +
                    '                      [--max-events-per-second N] [--max-bytes-per-second N] [--burst-seconds S]\n' +
                    '                      [--max-connections-per-address N]   (limits: 0 is none; see README.md)');
        process.exit(0);
        break;
      default: throw new Error(`unknown flag ${flag}`);
    }
  }
  if (!opts.tlsCert !== !opts.tlsKey) throw new Error('--tls-cert and --tls-key go together');
  if (!Number.isInteger(opts.port) || opts.port < 0 || opts.port > 65535) throw new Error('bad --port');
  return opts;
}

function openDb(file) {
  const db = new Database(file);
  db.pragma('journal_mode = WAL');
  db.pragma('synchronous = NORMAL');
  db.exec(`
    CREATE TABLE IF NOT EXISTS devices (
      code        INTEGER PRIMARY KEY AUTOINCREMENT,
      device_id   TEXT NOT NULL UNIQUE,
      first_seen  INTEGER NOT NULL,
      last_seen   INTEGER NOT NULL
    );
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
  return db;
}

function loadConfig(file) {
  if (!file) return {};
  const config = JSON.parse(fs.readFileSync(file, 'utf8'));
  if (typeof config !== 'object' || config === null) throw new Error('config must be a JSON object');
  return config;
}

function isLoopback(address) {
  return address === '::1' || /^(::ffff:)?127\./.test(address || '');
}

function serverFields(status = 0) {
  const now = new Date();
  return { status, message: status === 0 ? 'Success' : 'Error', timeServer: now.getTime(),
           localTimeString: now.toString() };
}

function main() {
  const opts = parseArgs(process.argv.slice(2));
  const db = openDb(opts.db);
  const config = loadConfig(opts.config);
  const log = opts.quiet ? () => {} : (...args) => console.log(new Date().toISOString(), ...args);
  const logError = (...args) => console.error(new Date().toISOString(), ...args);
  const refusals = { events: 0, paused: 0, cut: 0 };
  const cap = new limits.AddressCap(opts.limits);

  const sql = {
    addConnection: db.prepare('INSERT INTO connections (socket_id, query, address, connected_at) VALUES (?, ?, ?, ?)'),
    endConnection: db.prepare('UPDATE connections SET disconnected_at = ?, reason = ? WHERE id = ?'),
    addEvent: db.prepare('INSERT INTO events (connection_id, event, payload, received_at) VALUES (?, ?, ?, ?)'),
    isDelivered: db.prepare('SELECT 1 FROM delivered WHERE message_id = ?'),
    addDelivered: db.prepare('INSERT INTO delivered (message_id, event_id) VALUES (?, ?)'),
    findDevice: db.prepare('SELECT code FROM devices WHERE device_id = ?'),
    addDevice: db.prepare('INSERT INTO devices (device_id, first_seen, last_seen) VALUES (?, ?, ?)'),
    touchDevice: db.prepare('UPDATE devices SET last_seen = ? WHERE device_id = ?'),
  };

  // Events are written in batches, one transaction per turn of the event loop, and
  // acknowledged once written; an admin query writes what is waiting first. An event
  // that carries a message id is stored once however often it comes.
  let waiting = [];
  const writeBatch = db.transaction((items) => {
    for (const { row, messageId } of items) {
      if (messageId !== null && sql.isDelivered.get(messageId)) continue;
      const eventId = sql.addEvent.run(...row).lastInsertRowid;
      if (messageId !== null) sql.addDelivered.run(messageId, eventId);
    }
  });
  function flush() {
    if (waiting.length === 0) return;
    const items = waiting;
    waiting = [];
    writeBatch(items);
    for (const { ack } of items) if (ack) ack(serverFields());
  }
  function store(row, messageId, ack) {
    if (waiting.length === 0) setImmediate(limits.guarded(logError, 'writing events', flush));
    waiting.push({ row, messageId, ack });
  }
  // A queued message comes as (message, {messageId}): the id is not part of the payload.
  function messageIdOf(args) {
    const meta = args.length === 2 ? args[1] : null;
    if (meta === null || typeof meta !== 'object' || Array.isArray(meta) || Object.keys(meta).length !== 1) return null;
    const id = meta.messageId;
    return typeof id === 'string' && id.length > 0 && id.length <= 64 ? id : null;
  }

  // The code of a device id, the same across restarts; a new one on first sight.
  const codeFor = db.transaction((deviceId, now) => {
    const row = sql.findDevice.get(deviceId);
    if (row) {
      sql.touchDevice.run(now, deviceId);
      return row.code;
    }
    return Number(sql.addDevice.run(deviceId, now, now).lastInsertRowid);
  });

  const handler = (req, res) => admin(req, res);
  const httpServer = opts.tlsCert
    ? https.createServer({ cert: fs.readFileSync(opts.tlsCert), key: fs.readFileSync(opts.tlsKey) }, handler)
    : http.createServer(handler);
  const io = new Server(httpServer, {
    path: opts.path,
    transports: ['websocket', 'polling'],
    pingInterval: opts.pingInterval,
    pingTimeout: opts.pingTimeout,
    maxHttpBufferSize: opts.limits.maxEventBytes,
    serveClient: false,
    allowRequest: (req, callback) => cap.allowRequest(req, callback),
  });
  io.engine.on('connection', (conn) => cap.track(conn));

  io.on('connection', limits.guarded(logError, 'connection', (socket) => {
    const query = { ...socket.handshake.query };
    const connectionId = Number(sql.addConnection.run(socket.id, JSON.stringify(query), socket.handshake.address,
                                                      Date.now()).lastInsertRowid);
    log('connect', socket.id, JSON.stringify(query));
    const throttle = new limits.Throttle(socket, opts.limits, (how) => { refusals[how]++; });

    socket.onAny(limits.guarded(logError, 'event', (event, ...args) => {
      const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
      const now = Date.now();
      const messageId = messageIdOf(args);
      if (messageId !== null) args.pop();
      const { payload, error } = limits.payloadOf(args, opts.limits);
      if (error) {  // refused for good: acknowledged as an error so that it is not sent again
        if (refusals.events++ === 0 || !opts.quiet) logError('refused', String(event), 'from', socket.id + ':', error);
        if (ack) ack({ ...serverFields(1), error });
        return;
      }
      throttle.take(payload === null ? 0 : payload.length);
      store([connectionId, String(event), payload, now], messageId, ack);
      if (event === 'cs_init_session') onInitSession(socket, args[0], now);
    }));

    socket.on('disconnect', limits.guarded(logError, 'disconnect', (reason) => {
      throttle.stop();
      sql.endConnection.run(Date.now(), reason, connectionId);
      log('disconnect', socket.id, reason);
    }));
  }));

  function onInitSession(socket, message, now) {
    const deviceId = message && typeof message.deviceId === 'string' && message.deviceId !== ''
      ? message.deviceId : null;
    if (deviceId === null) {
      socket.emit('sc_init_session', { ...serverFields(1), code: -1 });
      return;
    }
    socket.emit('sc_init_session', { ...serverFields(), code: codeFor(deviceId, now) });
    if (config.clientConfig) socket.emit('sc_client_config', { ...serverFields(), ...config.clientConfig });
    if (config.remoteConfig) {
      socket.emit('sc_remote_config', { ...serverFields(), remoteConfigData: {}, mapKeyValue: {},
                                        ...config.remoteConfig });
    }
  }

  // ---- the admin API (loopback only) ----
  function reply(res, status, body) {
    const text = JSON.stringify(body);
    res.writeHead(status, { 'content-type': 'application/json', 'content-length': Buffer.byteLength(text) });
    res.end(text);
  }

  function readBody(req) {
    return new Promise((resolve, reject) => {
      let text = '';
      req.setEncoding('utf8');
      req.on('data', (chunk) => {
        text += chunk;
        if (text.length > 8e6) reject(new Error('body too large'));
      });
      req.on('end', () => {
        try { resolve(text ? JSON.parse(text) : {}); } catch (e) { reject(e); }
      });
    });
  }

  // GET /admin/events: streamed a page of rows at a time, so that a million rows take
  // neither the memory of the whole answer nor the event loop for long. The stored
  // payload and query are JSON text already and go out as they are.
  const exportPage = 1000;
  const eventPages = {
    all: db.prepare(`SELECT e.id, e.event, e.payload, e.received_at, c.socket_id, c.query
                     FROM events e JOIN connections c ON c.id = e.connection_id
                     WHERE e.id > ? ORDER BY e.id LIMIT ?`),
    named: db.prepare(`SELECT e.id, e.event, e.payload, e.received_at, c.socket_id, c.query
                       FROM events e JOIN connections c ON c.id = e.connection_id
                       WHERE e.id > ? AND e.event = ? ORDER BY e.id LIMIT ?`),
  };
  function drained(res) {
    return new Promise((resolve) => {
      const done = () => {
        res.off('drain', done);
        res.off('close', done);
        resolve();
      };
      res.on('drain', done);
      res.on('close', done);
    });
  }
  async function exportEvents(url, res) {
    let since = Number(url.searchParams.get('since') || 0);
    const name = url.searchParams.get('event');
    const limitText = url.searchParams.get('limit');
    let left = limitText === null ? Infinity : Number(limitText);
    if (!Number.isFinite(since) || !(left >= 0)) return reply(res, 400, { error: 'since and limit must be numbers' });
    res.writeHead(200, { 'content-type': 'application/json' });
    let first = true;
    res.write('[');
    while (left > 0 && !res.destroyed) {
      const n = Math.min(exportPage, left);
      const rows = name ? eventPages.named.all(since, name, n) : eventPages.all.all(since, n);
      if (rows.length === 0) break;
      let text = '';
      for (const r of rows) {
        text += (first ? '' : ',') + '{"id":' + r.id + ',"event":' + JSON.stringify(r.event) + ',"payload":' +
                (r.payload === null ? 'null' : r.payload) + ',"receivedAt":' + r.received_at + ',"socketId":' +
                JSON.stringify(r.socket_id) + ',"query":' + r.query + '}';
        first = false;
      }
      since = rows[rows.length - 1].id;
      left -= rows.length;
      if (!res.write(text)) await drained(res);
      else await new Promise(setImmediate);  // let the sockets be served between pages
    }
    res.end(']');
  }

  // The sockets an admin request targets: all, or the one whose socket id is ?sid=.
  function targets(url) {
    const sid = url.searchParams.get('sid');
    return [...io.of('/').sockets.values()].filter((s) => !sid || s.id === sid);
  }

  const admin = limits.guarded(logError, 'admin request', adminRoutes);
  async function adminRoutes(req, res) {
    if (!isLoopback(req.socket.remoteAddress)) return reply(res, 403, { error: 'loopback only' });
    const url = new URL(req.url, 'http://localhost');
    try {
      flush();
      const route = `${req.method} ${url.pathname}`;
      switch (route) {
        case 'GET /admin/events':
          return await exportEvents(url, res);
        case 'GET /admin/connections': {
          const rows = db.prepare('SELECT * FROM connections ORDER BY id').all();
          return reply(res, 200, rows.map((r) => ({ id: r.id, socketId: r.socket_id, query: JSON.parse(r.query),
            address: r.address, connectedAt: r.connected_at, disconnectedAt: r.disconnected_at, reason: r.reason })));
        }
        case 'GET /admin/stats': {
          const rows = db.prepare('SELECT event, COUNT(*) AS n FROM events GROUP BY event').all();
          const counts = Object.fromEntries(rows.map((r) => [r.event, r.n]));
          return reply(res, 200, { connected: io.of('/').sockets.size, counts,
                                   refused: { ...refusals, connections: cap.refused } });
        }
        case 'POST /admin/force-close': {
          const sockets = targets(url);
          for (const s of sockets) s.emit('sc_force_close', serverFields());
          return reply(res, 200, { sent: sockets.length });
        }
        case 'POST /admin/emit': {  // body: {"event": "...", "payload": {...}}
          const body = await readBody(req);
          if (typeof body.event !== 'string') return reply(res, 400, { error: 'event must be a string' });
          const sockets = targets(url);
          for (const s of sockets) s.emit(body.event, body.payload);
          return reply(res, 200, { sent: sockets.length });
        }
        case 'POST /admin/raw': {  // body: {"data": "..."}: one raw Engine.IO message packet, for tests
          const body = await readBody(req);
          const sockets = targets(url);
          for (const s of sockets) s.conn.send(String(body.data));
          return reply(res, 200, { sent: sockets.length });
        }
        case 'POST /admin/drop': {  // closes the transport: clients see a lost link and reconnect
          const sockets = targets(url);
          for (const s of sockets) s.conn.close();
          return reply(res, 200, { dropped: sockets.length });
        }
        default:
          return reply(res, 404, { error: `no route ${route}` });
      }
    } catch (e) {
      if (res.headersSent) return res.destroy();  // a streamed answer cut short
      return reply(res, 400, { error: String(e.message || e) });
    }
  }

  function stop() {
    flush();
    io.close();
    db.close();
    process.exit(0);
  }
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  // A line "force-close" on standard input does what POST /admin/force-close does.
  process.stdin.setEncoding('utf8');
  process.stdin.on('data', (text) => {
    for (const line of text.split('\n')) {
      if (line.trim() === 'force-close') for (const s of io.of('/').sockets.values()) s.emit('sc_force_close', serverFields());
    }
  });
  process.stdin.on('error', () => {});

  httpServer.listen(opts.port, opts.host, () => {
    const { address, port } = httpServer.address();
    console.log(`listening on ${address}:${port}`);
  });
}

try {
  main();
} catch (e) {
  console.error(`telemetry-server: ${e.message}`);
  process.exit(2);
}
