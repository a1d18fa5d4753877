#!/usr/bin/env node
// A hostile telemetry server for measuring the game against it: it answers each
// cs_init_session with sc_init_session, repeats sc_init_session every 10 ms on every
// connection, and acknowledges nothing. Usage: node bench/repeating_session_server.js PORT
// Measure a headless run against it and against no server at all, for example:
//   node bench/repeating_session_server.js 42910 &
//   timeout -s TERM 30 build/bin/errand-city --headless --level 1 --frames 100000000 \
//     --frame-log 600 --data-dir DIR --set telemetry.url=ws://127.0.0.1:42910/publish/
'use strict';
const path = require('path');
const { Server } = require(path.join(__dirname, '../tools/telemetry-server/node_modules/socket.io'));

const port = Number(process.argv[2] || 42910);
const io = new Server(port, { path: '/publish/', transports: ['websocket'], serveClient: false });
const answer = { status: 0, message: 'Success', code: 5 };
io.on('connection', (socket) => {
  socket.onAny((event) => {
    if (event === 'cs_init_session') socket.emit('sc_init_session', answer);
  });
  const repeat = setInterval(() => socket.emit('sc_init_session', answer), 10);
  socket.on('disconnect', () => clearInterval(repeat));
});
console.log(`listening on 127.0.0.1:${port}`);
