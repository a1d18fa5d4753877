// What the dashboard reads from a report, taken out when it is stored: the level logs'
// level, outcome, duration and loss reason, and a purchase's product. Kept in narrow tables
// of their own, so that the dashboard does not parse every payload again (and a hostile
// payload cannot make its queries fail).
'use strict';

const WON = new Set(['Pass', 'Repass']);
const MAX_TEXT = 64;

const number = (v, max) => (typeof v === 'number' && Number.isFinite(v) && Math.abs(v) <= max ? v : null);
const text = (v) => (typeof v === 'string' ? v.replace(/\0/g, '').slice(0, MAX_TEXT) : null);

// {level, won, duration, reason} for a cs_level_log, {product} for a cs_inapp_log, or null.
function factsOf(event, args) {
  const m = args.length === 1 ? args[0] : null;
  if (m === null || typeof m !== 'object' || Array.isArray(m)) return null;
  if (event === 'cs_level_log') {
    const level = number(m.level, 1e9);
    const won = WON.has(m.status);
    return { kind: 'level', level: level === null ? null : Math.trunc(level), won,
             duration: number(m.duration, 1e12), reason: won ? null : (text(m.where) || '(none)') };
  }
  if (event === 'cs_inapp_log') return { kind: 'purchase', product: text(m.productId) || '(none)' };
  return null;
}

module.exports = { factsOf };
