// The server's command line. Every flag is checked here, so that a bad value stops the
// server at start with a message that names it.
'use strict';

const limits = require('./limits');

const USAGE = `usage: node server.js [--host 127.0.0.1] [--port 3000|0] [--db FILE] [--config FILE] [--path /publish/]
       [--store sqlite|postgres] [--pg-url URL] [--pg-partitions] [--admin-token-file FILE] [--allow-host NAME]...
       [--allow-origin ORIGIN]... [--test-endpoints] [--ping-interval MS] [--ping-timeout MS] [--quiet]
       [--tls-cert PEM --tls-key PEM] [--max-depth N] [--max-event-bytes N] [--max-event-name-bytes N]
       [--max-events-per-second N] [--max-bytes-per-second N] [--burst-seconds S]
       [--max-connections-per-address N] [--max-sockets-per-address N] [--max-handshakes-per-second N]
       [--max-query-bytes N]
       [--max-rows-per-connection N] [--max-body-bytes N] [--max-sign-in-failures N]
       [--header-timeout MS] [--request-timeout MS]
(limits: 0 is none; the admin token may also come from TELEMETRY_ADMIN_TOKEN, the PostgreSQL
 address from TELEMETRY_PG_URL; see README.md)`;

function parseArgs(argv, env = process.env) {
  const opts = {
    host: '127.0.0.1', port: 3000, db: 'telemetry.sqlite3', config: null, path: '/publish/',
    store: 'sqlite', pgUrl: env.TELEMETRY_PG_URL || null, pgPartitions: false, adminTokenFile: null, hosts: [], origins: [],
    testEndpoints: false, pingInterval: 25000, pingTimeout: 20000, quiet: false, tlsCert: null, tlsKey: null,
    limits: { ...limits.DEFAULTS },
  };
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
      case '--store': opts.store = value(); break;
      case '--pg-url': opts.pgUrl = value(); break;
      case '--pg-partitions': opts.pgPartitions = true; break;
      case '--admin-token-file': opts.adminTokenFile = value(); break;
      case '--allow-host': opts.hosts.push(value()); break;
      case '--allow-origin': opts.origins.push(value()); break;
      case '--test-endpoints': opts.testEndpoints = true; break;
      case '--ping-interval': opts.pingInterval = Number(value()); break;
      case '--ping-timeout': opts.pingTimeout = Number(value()); break;
      case '--quiet': opts.quiet = true; break;
      case '--tls-cert': opts.tlsCert = value(); break;
      case '--tls-key': opts.tlsKey = value(); break;
      case '--max-depth': limit('maxDepth'); break;
      case '--max-event-bytes': limit('maxEventBytes'); break;
      case '--max-event-name-bytes': limit('maxEventNameBytes'); break;
      case '--max-events-per-second': limit('maxEventsPerSecond'); break;
      case '--max-bytes-per-second': limit('maxBytesPerSecond'); break;
      case '--burst-seconds': limit('burstSeconds'); break;
      case '--max-connections-per-address': limit('maxConnectionsPerAddress'); break;
      case '--max-sockets-per-address': limit('maxSocketsPerAddress'); break;
      case '--max-handshakes-per-second': limit('maxHandshakesPerSecond'); break;
      case '--max-query-bytes': limit('maxQueryBytes'); break;
      case '--max-rows-per-connection': limit('maxRowsPerConnection'); break;
      case '--max-body-bytes': limit('maxBodyBytes'); break;
      case '--max-sign-in-failures': limit('maxSignInFailures'); break;
      case '--header-timeout': limit('headerTimeoutMs'); break;
      case '--request-timeout': limit('requestTimeoutMs'); break;
      case '--help':
        console.log(USAGE);
        process.exit(0);
        break;
      default: throw new Error(`unknown flag ${flag}`);
    }
  }
  if (!opts.tlsCert !== !opts.tlsKey) throw new Error('--tls-cert and --tls-key go together');
  if (!Number.isInteger(opts.port) || opts.port < 0 || opts.port > 65535) throw new Error('bad --port');
  if (opts.store !== 'sqlite' && opts.store !== 'postgres') throw new Error('--store is sqlite or postgres');
  if (opts.store === 'postgres' && !opts.pgUrl) throw new Error('--store postgres needs --pg-url or TELEMETRY_PG_URL');
  if (opts.pgPartitions && opts.store !== 'postgres') throw new Error('--pg-partitions goes with --store postgres');
  for (const origin of opts.origins) {
    if (!/^https?:\/\/[^/]+\/?$/i.test(origin)) throw new Error(`--allow-origin ${origin}: an origin is scheme://host[:port]`);
  }
  return opts;
}

module.exports = { parseArgs, USAGE };
