#!/usr/bin/env node
// A hostile telemetry server for measuring the client under a flood: answers each
// cs_init_session, then sends sc_client_config to that client RATE times a second for
// SECONDS (the base fields change every message, as the reference server's do), and
// prints one JSON line {"sent","seconds"} per client when its flood ends.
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

io.on('connection', (socket) => {
  let flooding = false;
  socket.on('cs_init_session', () => {
    socket.emit('sc_init_session', { ...fields(), code: 7 });
    if (flooding) return;
    flooding = true;
    const start = Date.now();
    let sent = 0;
    const tick = setInterval(() => {
      const elapsed = (Date.now() - start) / 1000;
      if (elapsed >= opts.seconds || socket.disconnected) {
        clearInterval(tick);
        console.log(JSON.stringify({ sent, seconds: Number(elapsed.toFixed(2)) }));
        return;
      }
      const due = Math.floor(elapsed * opts.rate) - sent;
      for (let i = 0; i < due; i++) socket.emit('sc_client_config', { ...fields(), ...config });
      sent += due;
    }, 5);
  });
});

httpServer.listen(opts.port, '127.0.0.1', () => console.log(`listening on 127.0.0.1:${httpServer.address().port}`));
