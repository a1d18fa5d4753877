// What one peer can make the server do: how deep and how large one event's payload may
// be, how many events and bytes a connection may send per second, and how many
// connections one address may hold. See README.md for the flags.
'use strict';

const DEFAULTS = {
  maxDepth: 200,                 // arrays and objects inside one another, in one event's arguments
  maxEventBytes: 1e6,            // one Engine.IO packet, and one event's stored payload
  maxEventsPerSecond: 2000,      // per connection; 0: no limit
  maxBytesPerSecond: 4e6,        // per connection, stored payload bytes; 0: no limit
  burstSeconds: 10,              // a connection may send this many seconds' worth at once
  maxConnectionsPerAddress: 50,  // Socket.IO connections open at once; 0: no limit
  maxHandshakesPerSecond: 20,    // new Socket.IO connections per address, ten seconds' worth at once; 0: no limit
  maxEventNameBytes: 64,         // an event's name; it counts in the byte limits too
  maxSocketsPerAddress: 200,     // TCP sockets open at once, HTTP and WebSocket together
  maxQueryBytes: 2048,           // a handshake's URL, whose query is stored with the connection
  maxRowsPerConnection: 100000,  // events stored for one connection
  maxBodyBytes: 1e6,             // an admin request's body
  maxSignInFailures: 10,         // wrong admin tokens per address a minute, then 429 until the oldest is a minute old
  headerTimeoutMs: 10000,        // an HTTP request's headers must have come by then
  requestTimeoutMs: 30000,       // and the whole request
};

// Whether `value` holds arrays or objects more than `max` inside one another. Walks
// with a list of its own: a hostile payload must not decide how deep the stack goes.
function deeperThan(value, max) {
  const stack = [[value, 1]];
  while (stack.length > 0) {
    const [v, depth] = stack.pop();
    if (v === null || typeof v !== 'object') continue;
    if (depth > max) return true;
    for (const key in v) stack.push([v[key], depth + 1]);
  }
  return false;
}

// Why an event's name is refused, or null: it is stored and counted, so it is short and
// printable.
function nameError(event, limits) {
  if (typeof event !== 'string' || event === '') return 'the event name must be a non-empty text';
  const bytes = Buffer.byteLength(event);
  if (limits.maxEventNameBytes > 0 && bytes > limits.maxEventNameBytes) {
    return `the event name of ${bytes} bytes is over the limit of ${limits.maxEventNameBytes}`;
  }
  if (!/^[\x21-\x7e]+$/.test(event)) return 'the event name must be printable ASCII without spaces';
  return null;
}

// The stored text of an event's arguments and the bytes it counts for (its name with
// it), or the reason it is refused.
function payloadOf(event, args, limits) {
  const badName = nameError(event, limits);
  if (badName) return { error: badName };
  const nameBytes = Buffer.byteLength(event);
  if (args.length === 0) return { payload: null, bytes: nameBytes };
  const value = args.length === 1 ? args[0] : args;
  if (deeperThan(value, limits.maxDepth)) return { error: `payload nested deeper than ${limits.maxDepth} levels` };
  const payload = JSON.stringify(value);
  const bytes = nameBytes + (payload === undefined ? 0 : Buffer.byteLength(payload));
  if (limits.maxEventBytes > 0 && bytes > limits.maxEventBytes) {
    return { error: `event of ${bytes} bytes (name and payload) is over the limit of ${limits.maxEventBytes}` };
  }
  return { payload: payload === undefined ? null : payload, bytes };
}

// A connection's allowance of events and bytes, refilled continuously. When it runs out
// the connection's reading is paused until it has refilled: the peer is slowed by TCP,
// nothing it sent is lost. A transport that cannot pause (long polling) is cut instead.
class Throttle {
  constructor(socket, limits, onLimited) {
    this.socket = socket;
    this.limits = limits;
    this.onLimited = onLimited;
    this.events = limits.maxEventsPerSecond * limits.burstSeconds;
    this.bytes = limits.maxBytesPerSecond * limits.burstSeconds;
    this.last = Date.now();
    this.timer = null;
  }

  take(bytes) {
    const { maxEventsPerSecond: eventRate, maxBytesPerSecond: byteRate, burstSeconds } = this.limits;
    const now = Date.now();
    const elapsed = (now - this.last) / 1000;
    this.last = now;
    let waitSeconds = 0;
    if (eventRate > 0) {
      this.events = Math.min(eventRate * burstSeconds, this.events + elapsed * eventRate) - 1;
      if (this.events < 0) waitSeconds = Math.max(waitSeconds, -this.events / eventRate);
    }
    if (byteRate > 0) {
      this.bytes = Math.min(byteRate * burstSeconds, this.bytes + elapsed * byteRate) - bytes;
      if (this.bytes < 0) waitSeconds = Math.max(waitSeconds, -this.bytes / byteRate);
    }
    if (waitSeconds > 0) this.pause(waitSeconds);
  }

  pause(seconds) {
    if (this.timer) return;
    const ws = this.socket.conn && this.socket.conn.transport && this.socket.conn.transport.socket;
    if (!ws || typeof ws.pause !== 'function') {
      this.onLimited('cut');
      this.socket.disconnect(true);
      return;
    }
    this.onLimited('paused');
    ws.pause();
    this.timer = setTimeout(() => {
      this.timer = null;
      if (ws.readyState === ws.OPEN) ws.resume();
    }, Math.ceil(seconds * 1000));
  }

  stop() {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
  }
}

// Open connections per remote address, and how fast an address may open new ones (an
// allowance refilled continuously, like Throttle's), for engine.io's allowRequest.
class AddressCap {
  constructor(limits) {
    this.max = limits.maxConnectionsPerAddress;
    this.rate = limits.maxHandshakesPerSecond;
    this.burst = this.rate * 10;
    this.open = new Map();
    this.allowance = new Map();  // address -> {left, at}; dropped once full again
    this.refused = 0;
  }

  allowRequest(req, callback) {
    const address = req.socket.remoteAddress || '';
    if (this.max > 0 && (this.open.get(address) || 0) >= this.max) {
      this.refused++;
      return callback(`too many connections from ${address} (the limit is ${this.max})`, false);
    }
    if (this.rate > 0 && !this.takeHandshake(address)) {
      this.refused++;
      return callback(`too many new connections from ${address} (the limit is ${this.rate} a second)`, false);
    }
    callback(null, true);
  }

  takeHandshake(address) {
    const now = Date.now();
    if (this.allowance.size > 100000) {  // forget addresses whose allowance is full again
      for (const [a, v] of this.allowance) if (v.left + ((now - v.at) / 1000) * this.rate >= this.burst) this.allowance.delete(a);
    }
    const v = this.allowance.get(address) || { left: this.burst, at: now };
    v.left = Math.min(this.burst, v.left + ((now - v.at) / 1000) * this.rate);
    v.at = now;
    if (v.left < 1) {
      this.allowance.set(address, v);
      return false;
    }
    v.left -= 1;
    this.allowance.set(address, v);
    return true;
  }

  // Counts an engine.io connection for as long as it is open.
  track(conn) {
    const address = conn.remoteAddress || '';
    this.open.set(address, (this.open.get(address) || 0) + 1);
    conn.once('close', () => {
      const n = (this.open.get(address) || 1) - 1;
      if (n === 0) this.open.delete(address);
      else this.open.set(address, n);
    });
  }
}

// Runs a handler so that whatever it throws is logged and the server goes on.
function guarded(log, what, handler) {
  return (...args) => {
    try {
      const result = handler(...args);
      if (result && typeof result.catch === 'function') result.catch((e) => log('error in', what, String(e && e.stack || e)));
      return result;
    } catch (e) {
      log('error in', what, String(e && e.stack || e));
      return undefined;
    }
  };
}

module.exports = { DEFAULTS, deeperThan, nameError, payloadOf, Throttle, AddressCap, guarded };
