// Turns the page's query into the game's command line. The query is whatever a link
// carried: only known parameters with valid values become arguments, built from our own
// words; the rest is refused with a message naming the parameter. Raw text never passes.
(function (root) {
  'use strict';

  const LAST_LEVEL = 40;
  const SAVE_ROOT = '/save/';
  const DEFAULT_SAVE = 'default';
  const MAX_QUERY = 1024;  // characters of the query that are read at all
  const LOOPBACK = ['127.0.0.1', 'localhost'];

  const isFlag = (v) => v === '1' || v === 'true';

  const parsers = {
    level(v) {
      if (!/^[1-9][0-9]?$/.test(v) || Number(v) > LAST_LEVEL) return `expects a level number from 1 to ${LAST_LEVEL}`;
      return ['--level', v];
    },
    autoplay(v) {
      if (!isFlag(v)) return 'expects 1';
      return ['--autoplay'];
    },
    result(v) {
      if (!isFlag(v)) return 'expects 1';
      return ['--result-json'];
    },
    data(v) {
      if (!/^[A-Za-z0-9_-]{1,32}$/.test(v)) return 'expects a save name of 1 to 32 letters, digits, _ or -';
      return ['--data-dir', SAVE_ROOT + v];
    },
    framelog(v) {
      if (!/^[1-9][0-9]{0,3}$/.test(v) && v !== '10000') return 'expects a number of frames from 1 to 10000';
      return ['--set', 'display.frame_log=' + v];
    },
    // Only this machine or the page's own host: a link must not send the player's reports
    // (and device id) to a server of its choosing.
    telemetry(v, page) {
      const m = /^(wss?):\/\/([A-Za-z0-9.-]{1,253})(:[0-9]{1,5})?\/publish\/$/.exec(v);
      if (!m || (m[3] && Number(m[3].slice(1)) > 65535)) return 'expects ws://HOST[:PORT]/publish/ or wss://...';
      const host = m[2].toLowerCase();
      if (!LOOPBACK.includes(host) && host !== page.host) return 'names a host other than this page\'s or this machine';
      if (page.secure && m[1] !== 'wss') return 'must be wss:// on an https page';
      return ['--set', 'telemetry.url=' + v];
    },
  };

  // `search` as in location.search; `page` the page's own {host (its name, no port),
  // secure (came over https)}. Returns the arguments and the refusals, one message each.
  function argumentsFromQuery(search, page = { host: '', secure: false }) {
    const args = [];
    const errors = [];
    let query = String(search || '');
    if (query.length > MAX_QUERY) {
      errors.push(`page parameters: the query is longer than ${MAX_QUERY} characters; it is ignored`);
      query = '';
    }
    const seen = new Set();
    let save = ['--data-dir', SAVE_ROOT + DEFAULT_SAVE];
    for (const [name, value] of new URLSearchParams(query)) {
      const shown = JSON.stringify(name.slice(0, 40));
      if (!Object.prototype.hasOwnProperty.call(parsers, name)) {
        errors.push(`page parameters: unknown parameter ${shown}; it is ignored`);
        continue;
      }
      if (seen.has(name)) {
        errors.push(`page parameters: ${name} is given more than once; the first is used`);
        continue;
      }
      seen.add(name);
      const got = parsers[name](value, { host: String(page.host || '').toLowerCase(), secure: !!page.secure });
      if (typeof got === 'string') {
        errors.push(`page parameters: ${name} ${got}, got ${JSON.stringify(value.slice(0, 40))}; it is ignored`);
      } else if (name === 'data') {
        save = got;
      } else {
        args.push(...got);
      }
    }
    return { args: [...save, ...args], errors };
  }

  const api = { argumentsFromQuery, LAST_LEVEL };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.ErrandParams = api;
})(typeof self !== 'undefined' ? self : this);
