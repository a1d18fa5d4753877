// N free ports in a row on 127.0.0.1, from a range (a cluster's nodes take P to P+N-1).
'use strict';
const net = require('net');

function free(port) {
  return new Promise((resolve) => {
    const s = net.createServer().once('error', () => resolve(false));
    s.listen(port, '127.0.0.1', () => s.close(() => resolve(true)));
  });
}

async function freePorts(n, low = 43000, high = 43999) {
  for (let tries = 0; tries < 100; tries++) {
    const base = low + Math.floor(Math.random() * (high - low - n));
    let ok = true;
    for (let i = 0; i < n && ok; i++) ok = await free(base + i);
    if (ok) return base;
  }
  throw new Error(`no ${n} free ports in a row in ${low}-${high}`);
}

module.exports = { freePorts };
