// Turns the page's query into the game's command line. The query is whatever a link
// carried: only known parameters with valid values become arguments, built from our own
// words; the rest is refused with a message naming the parameter. Raw text never passes.
(function (root) {
  'use strict';

  const LAST_LEVEL = 40;
  const SAVE_ROOT = '/save/';
  const DEFAULT_SAVE = 'default';
  const MAX_QUERY = 1024;  // characters of the query that are read: parameters past them are refused
  const LOOPBACK = ['127.0.0.1', 'localhost'];

  const isFlag = (v) => v === '1' || v === 'true';
  // The save's folder, and the settings the player changes in the game kept in it (the
  // browser keeps nothing outside it).
  // The game keeps each save's settings in its save folder (settings.json there).
  const saveArgs = (name) => ['--data-dir', SAVE_ROOT + name];

  const parsers = {
    level(v) {
      if (!/^[1-9][0-9]?$/.test(v) || Number(v) > LAST_LEVEL) return `expects a level number from 1 to ${LAST_LEVEL}`;
      return ['--level', v];
    },
    // touch: the autopilot decides but leaves the driving to touches (the page's tests).
    autoplay(v) {
      if (v === 'touch') return ['--autoplay', '--autoplay-style', 'touch'];
      if (!isFlag(v)) return 'expects 1 or touch';
      return ['--autoplay'];
    },
    controls(v) {
      if (v !== 'stick' && v !== 'pedals') return 'expects stick or pedals';
      return ['--set', 'input.controls=' + v];
    },
    result(v) {
      if (!isFlag(v)) return 'expects 1';
      return ['--result-json'];
    },
    data(v) {
      if (!/^[A-Za-z0-9_-]{1,32}$/.test(v)) return 'expects a save name of 1 to 32 letters, digits, _ or -';
      // The browser's file system keeps a folder's entries by name in a plain object: a
      // name it already has (__proto__, constructor, ...) would keep nothing.
      if (v in Object.prototype) return 'names a save that cannot be stored';
      return saveArgs(v);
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

  // The server the page's host names (index.html), checked as a parameter is but from any
  // host: the host chose it. Empty: none.
  function configuredTelemetry(url, page) {
    if (!url) return { url: '' };
    const m = /^(wss?):\/\/([A-Za-z0-9.-]{1,253})(:[0-9]{1,5})?\/publish\/$/.exec(url);
    if (!m || (m[3] && Number(m[3].slice(1)) > 65535)) return { error: 'expects ws://HOST[:PORT]/publish/ or wss://...' };
    if (page.secure && m[1] !== 'wss') return { error: 'must be wss:// on an https page' };
    return { url };
  }

  // The query's parameters whose text ends within the first MAX_QUERY characters; one
  // refusal for those past it.
  function readable(query, errors) {
    const text = query.startsWith('?') ? query.slice(1) : query;
    if (text.length + 1 <= MAX_QUERY) return text;
    let end = 0;
    for (const part of text.split('&')) {
      if (end + part.length + 1 > MAX_QUERY) break;
      end += part.length + 1;
    }
    errors.push(`page parameters: the query is longer than ${MAX_QUERY} characters; the parameters past them are ignored`);
    return text.slice(0, Math.max(0, end - 1));
  }

  // `search` as in location.search; `page` the page's own {host (its name, no port),
  // secure (came over https), telemetry (the server its host names, or '')}. Returns the
  // arguments and the refusals, one message each.
  function argumentsFromQuery(search, page = { host: '', secure: false, telemetry: '' }) {
    const args = [];
    const errors = [];
    const query = readable(String(search || ''), errors);
    const seen = new Set();
    let save = saveArgs(DEFAULT_SAVE);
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
    // Without a server from the query, the host's, else none: the game then queues its
    // reports instead of trying a server that is not there.
    if (!args.some((a) => a.startsWith('telemetry.url='))) {
      const fallback = configuredTelemetry(String(page.telemetry || ''), { secure: !!page.secure });
      if (fallback.error) errors.push(`page configuration: the telemetry server ${fallback.error}; reports are queued`);
      args.push('--set', 'telemetry.url=' + (fallback.url || ''));
    }
    return { args: [...save, ...args], errors };
  }

  const api = { argumentsFromQuery, LAST_LEVEL };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.ErrandParams = api;
})(typeof self !== 'undefined' ? self : this);
