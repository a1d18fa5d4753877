#!/usr/bin/env node
// The Node side of bench/net_bench.cpp: sends COUNT "cs_level_log" events with socket.io-client
// to the reference server, the last one with an acknowledgement (with "ack-each", every one,
// as the game's queue sends), and prints one JSON line {"count":N,"seconds":S,"perSecond":R}.
// The clock runs from the first emit to the last ack.
'use strict';
const { io } = require('socket.io-client');

const url = process.argv[2];
const count = Number(process.argv[3] || 10000);
const ackEach = process.argv[4] === 'ack-each';
if (!url) {
  console.error('usage: node emit-bench.js ws://127.0.0.1:PORT [COUNT [ack-each]]');
  process.exit(2);
}

const socket = io(url, { path: '/publish/', transports: ['websocket'], reconnection: false,
                         query: { version: '1.0', platform: 'android', bench: 'node' } });
const timer = setTimeout(() => { console.error('emit-bench: timed out'); process.exit(1); }, 60000);
socket.on('connect_error', (e) => { console.error(`emit-bench: ${e.message}`); process.exit(1); });
socket.on('connect', () => {
  const start = process.hrtime.bigint();
  let acked = 0;
  const done = () => {
    if (++acked < (ackEach ? count : 1)) return;
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    console.log(JSON.stringify({ count, seconds, perSecond: count / seconds }));
    clearTimeout(timer);
    socket.close();
  };
  for (let i = 0; i < count; i++) {
    const payload = { level: 1 + (i % 40), difficulty: 'normal', duration: 37 + (i % 60), status: 'pass',
                      where: 'GamePlay', clientTime: Date.now() };
    if (ackEach) {
      socket.emit('cs_level_log', payload, { messageId: `node-${start}-${i}` }, done);
    } else if (i === count - 1) {
      socket.emit('cs_level_log', payload, done);
    } else {
      socket.emit('cs_level_log', payload);
    }
  }
});
