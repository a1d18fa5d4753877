// The telemetry server as the tests meet it: started as a child process on a free port,
// stopped by its process id, spoken to over real HTTP and Socket.IO connections.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');
const { spawn } = require('node:child_process');

const repo = path.resolve(__dirname, '../../..');
const serverDir = path.join(repo, 'tools/telemetry-server');
const { io } = require(path.join(serverDir, 'node_modules/socket.io-client'));
const TOKEN = 'test-admin-token-0123456789';

// Starts server.js with `args`; {token} puts the admin token in its environment (null: none).
async function startServer(args = [], { token = TOKEN, env = {}, db } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'telemetry-test-'));
  const childEnv = { ...process.env, ...env };
  delete childEnv.TELEMETRY_ADMIN_TOKEN;
  if (token) childEnv.TELEMETRY_ADMIN_TOKEN = token;
  const dbArgs = args.includes('--store') ? [] : ['--db', db || path.join(dir, 'telemetry.sqlite3')];
  const serverJs = process.env.TELEMETRY_SERVER_JS || path.join(serverDir, 'server.js');  // another build to try
  const child = spawn(process.execPath, [serverJs, '--port', '0', ...dbArgs, '--quiet',
    ...args], { stdio: ['ignore', 'pipe', 'pipe'], env: childEnv });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const line = await new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`server exited (${code}): ${stderr}`)));
    readline.createInterface({ input: child.stdout }).once('line', resolve);
  });
  const m = /^listening on [^ ]+:(\d+)$/.exec(line);
  if (!m) throw new Error(`the server said: ${line}`);
  const server = {
    child, port: Number(m[1]), dir, token,
    stderr: () => stderr,
    url: () => `ws://127.0.0.1:${m[1]}`,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        process.kill(child.pid, 'SIGTERM');
        await exited;
      }
      fs.rmSync(dir, { recursive: true, force: true });
    },
    request: (method, target, options = {}) => request(server.port, method, target,
                                                      { token: server.token, ...options }),
    async json(method, target, body) {
      const res = await server.request(method, target, { body: body === undefined ? undefined : JSON.stringify(body) });
      if (res.status !== 200) throw new Error(`${method} ${target} answered ${res.status}: ${res.body}`);
      return JSON.parse(res.body);
    },
  };
  return server;
}

// One HTTP request: {status, headers, body}. token: null sends no Authorization header.
function request(port, method, target, { token = null, headers = {}, body, localAddress } = {}) {
  return new Promise((resolve, reject) => {
    const h = { host: `127.0.0.1:${port}`, ...headers };
    if (token) h.authorization = `Bearer ${token}`;
    const req = http.request({ host: '127.0.0.1', port, method, path: target, headers: h, localAddress, agent: false },
      (res) => {
        let text = '';
        res.setEncoding('utf8');
        res.on('data', (d) => { text += d; });
        res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: text }));
      });
    req.on('error', reject);
    req.end(body);
  });
}

// A Socket.IO client over WebSocket; resolves once connected (or rejects with the refusal).
function connect(server, { query = {}, extraHeaders, url } = {}) {
  return new Promise((resolve, reject) => {
    const socket = io(url || server.url(), { path: '/publish/', transports: ['websocket'], query, extraHeaders,
                                              reconnection: false, forceNew: true, timeout: 5000 });
    socket.once('connect', () => resolve(socket));
    socket.once('connect_error', (e) => {
      socket.close();
      reject(e);
    });
  });
}

// Emits with an acknowledgement; resolves with the server's answer.
function emitAcked(socket, event, ...args) {
  return socket.timeout(5000).emitWithAck(event, ...args);
}

// Announces a device on a connection; resolves with the code the server gives it.
function initSession(socket, deviceId) {
  return new Promise((resolve) => {
    socket.once('sc_init_session', (m) => resolve(m.code));
    socket.emit('cs_init_session', { deviceId, code: -1, gameId: 'test' });
  });
}

module.exports = { startServer, request, connect, emitAcked, initSession, TOKEN, repo, serverDir };
