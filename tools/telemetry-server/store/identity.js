// Which device and session a connection belongs to, decided by the server: the code a
// device is known by goes only to a connection that presents it, and a session goes on
// only from an earlier connection of the same device. Nothing inside an event's payload
// decides either.
'use strict';

const crypto = require('crypto');

const MAX_CODE = 2 ** 31 - 1;  // the game keeps its code in a 32-bit int

function randomCode() {
  return crypto.randomInt(1, MAX_CODE);
}

// claim: {connectionId, deviceId, code (the query's, text), session (the query's socket id), now}.
// db: earlier(socketId, connectionId) -> {id, session_id, code, device_id} | undefined,
//     device(code, deviceId) -> row | undefined, addDevice(code, deviceId, now) -> inserted,
//     touch(code, now), attribute(code, sessionId, connectionId).
// Returns {code, sessionId}.
async function claim({ connectionId, deviceId, code, session, now }, db) {
  let own = null;
  let sessionId = connectionId;
  if (typeof session === 'string' && session !== '') {
    const earlier = await db.earlier(session, connectionId);
    if (earlier && earlier.device_id === deviceId) {
      own = Number(earlier.code);
      sessionId = Number(earlier.session_id ?? earlier.id);
    }
  }
  if (own === null && typeof code === 'string' && /^[1-9][0-9]{0,9}$/.test(code) && Number(code) <= MAX_CODE) {
    if (await db.device(Number(code), deviceId)) own = Number(code);
  }
  if (own === null) {
    for (;;) {  // a clash with a code already given is rare: draw again
      const candidate = randomCode();
      if (await db.addDevice(candidate, deviceId, now)) {
        own = candidate;
        break;
      }
    }
  } else {
    await db.touch(own, now);
  }
  await db.attribute(own, sessionId, connectionId);
  return { code: own, sessionId };
}

module.exports = { claim, MAX_CODE };
