#!/usr/bin/env node
// Telemetry server of Errand City: Socket.IO 4 over WebSocket at the path "/publish/",
// every client event stored (SQLite in one process, or PostgreSQL shared by several),
// a code per device, and an admin API and dashboard behind a token. See README.md.
'use strict';

const http = require('http');
const https = require('https');
const fs = require('fs');
const { Server } = require('socket.io');
const limits = require('./limits');
const { parseArgs } = require('./options');
const { Guard, SocketCap, loadToken } = require('./guard');
const { Batcher } = require('./batcher');
const { adminHandler } = require('./admin');
const { factsOf } = require('./store/facts');

function loadConfig(file) {
  if (!file) return {};
  const config = JSON.parse(fs.readFileSync(file, 'utf8'));
  if (typeof config !== 'object' || config === null) throw new Error('config must be a JSON object');
  return config;
}

function serverFields(status = 0) {
  const now = new Date();
  return { status, message: status === 0 ? 'Success' : 'Error', timeServer: now.getTime(),
           localTimeString: now.toString() };
}

async function openStore(opts) {
  if (opts.store === 'postgres') {
    const { PostgresStore } = require('./store/postgres');
    return new PostgresStore(opts.pgUrl, { partitions: opts.pgPartitions }).open();
  }
  const { SqliteStore } = require('./store/sqlite');
  return new SqliteStore(opts.db);
}

// A queued message comes as (message, {messageId}): the id is not part of the payload.
function messageIdOf(args) {
  const meta = args.length === 2 ? args[1] : null;
  if (meta === null || typeof meta !== 'object' || Array.isArray(meta) || Object.keys(meta).length !== 1) return null;
  const id = meta.messageId;
  return typeof id === 'string' && id.length > 0 && id.length <= 64 && !id.includes('\0') ? id : null;
}

function deviceIdOf(message) {
  const id = message && typeof message === 'object' ? message.deviceId : undefined;
  return typeof id === 'string' && id !== '' && id.length <= 256 && !id.includes('\0') ? id : null;
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const config = loadConfig(opts.config);
  const token = loadToken(opts.adminTokenFile, process.env.TELEMETRY_ADMIN_TOKEN);
  const guard = new Guard({ token, hosts: opts.hosts, origins: opts.origins, tls: Boolean(opts.tlsCert) });
  const store = await openStore(opts);
  const log = opts.quiet ? () => {} : (...args) => console.log(new Date().toISOString(), ...args);
  const logError = (...args) => console.error(new Date().toISOString(), ...args);
  const refusals = { events: 0, paused: 0, cut: 0 };
  const cap = new limits.AddressCap(opts.limits);
  const sockets = new SocketCap(opts.limits.maxSocketsPerAddress);
  const batcher = new Batcher(store, logError, () => serverFields());

  const serverOptions = {
    headersTimeout: opts.limits.headerTimeoutMs || 0,
    requestTimeout: opts.limits.requestTimeoutMs || 0,
    connectionsCheckingInterval: Math.max(50, Math.min(1000, (opts.limits.headerTimeoutMs || 2000) / 2)),
  };
  let admin = null;
  const handler = (req, res) => admin(req, res);
  const httpServer = opts.tlsCert
    ? https.createServer({ ...serverOptions, cert: fs.readFileSync(opts.tlsCert), key: fs.readFileSync(opts.tlsKey) },
                         handler)
    : http.createServer(serverOptions, handler);
  sockets.attach(httpServer);
  const io = new Server(httpServer, {
    path: opts.path,
    transports: ['websocket', 'polling'],
    pingInterval: opts.pingInterval,
    pingTimeout: opts.pingTimeout,
    maxHttpBufferSize: opts.limits.maxEventBytes,
    serveClient: false,
    allowRequest: (req, callback) => {
      if (!guard.hostAllowed(req)) return callback('this server does not answer to that Host', false);
      if (!guard.originAllowed(req)) return callback('connections from that Origin are not allowed', false);
      if (opts.limits.maxQueryBytes > 0 && Buffer.byteLength(req.url) > opts.limits.maxQueryBytes) {
        return callback(`the handshake's query is over the limit of ${opts.limits.maxQueryBytes} bytes`, false);
      }
      return cap.allowRequest(req, callback);
    },
  });
  if (store.kind === 'postgres') {
    const { createAdapter } = require('@socket.io/postgres-adapter');
    io.adapter(createAdapter(store.pool, { errorHandler: (e) => logError('adapter:', String(e && e.message || e)) }));
  }
  io.engine.on('connection', (conn) => cap.track(conn));

  io.on('connection', limits.guarded(logError, 'connection', (socket) => {
    const query = { ...socket.handshake.query };
    const connection = { id: null, stored: 0, ended: false };
    const ready = store.addConnection({ socketId: socket.id, query: JSON.stringify(query),
                                        address: socket.handshake.address, connectedAt: Date.now() })
      .then((id) => { connection.id = id; return id; });
    ready.catch((e) => {
      logError('error in connection', String(e && e.message || e));
      socket.disconnect(true);
    });
    log('connect', socket.id, JSON.stringify(query));
    const throttle = new limits.Throttle(socket, opts.limits, (how) => { refusals[how]++; });
    const refuse = (event, error, ack) => {  // for good: acknowledged as an error so that it is not sent again
      if (refusals.events++ === 0 || !opts.quiet) logError('refused', String(event).slice(0, 64), 'from', socket.id + ':', error);
      if (ack) ack({ ...serverFields(1), error });
    };

    socket.onAny(limits.guarded(logError, 'event', (event, ...args) => {
      const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
      const now = Date.now();
      const messageId = messageIdOf(args);
      if (messageId !== null) args.pop();
      const { payload, bytes, error } = limits.payloadOf(event, args, opts.limits);
      if (error) return refuse(event, error, ack);
      if (opts.limits.maxRowsPerConnection > 0 && connection.stored >= opts.limits.maxRowsPerConnection) {
        return refuse(event, `this connection has stored its limit of ${opts.limits.maxRowsPerConnection} events`, ack);
      }
      connection.stored++;
      throttle.take(bytes);
      const item = { connectionId: null, event, payload, receivedAt: now, messageId, ack, facts: factsOf(event, args) };
      if (connection.id !== null) {
        item.connectionId = connection.id;
        batcher.add(item);
      } else {
        ready.then((id) => { item.connectionId = id; batcher.add(item); }, () => {});
      }
      if (event === 'cs_init_session') ready.then((id) => onInitSession(socket, id, args[0], now)).catch(
        (e) => logError('error in cs_init_session', String(e && e.message || e)));
      return undefined;
    }));

    socket.on('disconnect', limits.guarded(logError, 'disconnect', (reason) => {
      throttle.stop();
      ready.then((id) => store.endConnection(id, Date.now(), reason)).catch(() => {});
      log('disconnect', socket.id, reason);
    }));
  }));

  async function onInitSession(socket, connectionId, message, now) {
    const deviceId = deviceIdOf(message);
    if (deviceId === null) {
      socket.emit('sc_init_session', { ...serverFields(1), code: -1 });
      return;
    }
    const { query } = socket.handshake;
    const { code } = await store.claimDevice({
      connectionId, deviceId, now,
      code: typeof query.code === 'string' ? query.code : null,
      session: typeof query.session === 'string' ? query.session : null,
    });
    if (!socket.connected) return;
    socket.emit('sc_init_session', { ...serverFields(), code });
    if (config.clientConfig) socket.emit('sc_client_config', { ...serverFields(), ...config.clientConfig });
    if (config.remoteConfig) {
      socket.emit('sc_remote_config', { ...serverFields(), remoteConfigData: {}, mapKeyValue: {},
                                        ...config.remoteConfig });
    }
  }

  admin = limits.guarded(logError, 'admin request', adminHandler({
    opts, guard, store, io, batcher, serverFields, logError,
    refused: () => ({ ...refusals, connections: cap.refused, sockets: sockets.refused }),
  }));

  let stopping = false;
  async function stop() {
    if (stopping) return;
    stopping = true;
    setTimeout(() => process.exit(0), 3000).unref();  // whatever still hangs (a lost database)
    try {
      await batcher.flush();
      io.close();
      await store.close();
    } finally {
      process.exit(0);
    }
  }
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  // A line "force-close" on standard input does what POST /admin/force-close does.
  process.stdin.setEncoding('utf8');
  process.stdin.on('data', (text) => {
    for (const line of text.split('\n')) if (line.trim() === 'force-close') io.emit('sc_force_close', serverFields());
  });
  process.stdin.on('error', () => {});

  httpServer.listen(opts.port, opts.host, () => {
    const { address, port } = httpServer.address();
    console.log(`listening on ${address}:${port}`);
  });
}

main().catch((e) => {
  console.error(`telemetry-server: ${e.message}`);
  process.exit(2);
});
