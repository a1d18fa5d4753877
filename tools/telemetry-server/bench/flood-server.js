#!/usr/bin/env node
// A hostile telemetry server for measuring the client under a flood: answers each
// cs_init_session, and from the first one on sends sc_client_config RATE times a second
// for SECONDS, always to the latest session (a client that reconnects, as the game does at
// each level, is followed); the base fields change every message, as the reference
// server's do. RATE 0: as fast as the socket takes them (one body, written as raw
// packets whenever less than a megabyte waits to go out). Prints {"due","sent","seconds"}
// when the flood ends.
//   node flood-server.js [--port 0] [--rate 20000] [--seconds 10]
'use strict';
const http = require('http');
const { Server } = require('socket.io');

const opts = { port: 0, rate: 20000, seconds: 10 };
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '');
  if (!(key in opts)) { console.error(`flood-server: unknown flag ${process.argv[i]}`); process.exit(2); }
  opts[key] = Number(process.argv[i + 1]);
}

const httpServer = http.createServer();
const io = new Server(httpServer, { path: '/publish/', transports: ['websocket'], serveClient: false });
const fields = () => ({ status: 0, message: 'Success', timeServer: Date.now(), localTimeString: new Date().toString() });
const config = { logAd: true, logLevel: true, logInapp: true, logResource: true, logTimeLoadGame: true,
                 logSessionMode: true, updateAccount: true };

let target = null;
let timer = null;
function startFlood() {
  const start = Date.now();
  let due = 0, sent = 0;
  timer = setInterval(() => {
    const elapsed = (Date.now() - start) / 1000;
    if (elapsed >= opts.seconds) {
      clearInterval(timer);
      console.log(JSON.stringify({ due, sent, seconds: Number(elapsed.toFixed(2)) }));
      return;
    }
    if (opts.rate === 0) return floodRaw();
    const now = Math.floor(elapsed * opts.rate) - due;
    due += now;
    if (!target || target.disconnected) return;  // what falls due between sessions is not sent
    for (let i = 0; i < now; i++) target.emit('sc_client_config', { ...fields(), ...config });
    sent += now;
  }, 5);

  function floodRaw() {
    const ws = target && !target.disconnected && target.conn.transport.socket;
    if (!ws) return;
    const packet = '2' + JSON.stringify(['sc_client_config', { ...fields(), ...config }]);
    while (target.conn.writeBuffer.length < 1000 && ws.bufferedAmount < 1 << 20) {
      target.conn.send(packet);
      sent++;
      if (sent % 1000 === 0 && (Date.now() - start) / 1000 >= opts.seconds) break;
    }
  }
}

io.on('connection', (socket) => {
  socket.on('cs_init_session', () => {
    socket.emit('sc_init_session', { ...fields(), code: 7 });
    target = socket;
    if (!timer) startFlood();
  });
});

httpServer.listen(opts.port, '127.0.0.1', () => console.log(`listening on 127.0.0.1:${httpServer.address().port}`));
