// The dashboard's figures, in each store's SQL: players and sessions per day, the level
// funnel and loss reasons (from the level logs), the median time to win each level, ad
// views and purchases per day. Players and sessions are the server's own attribution of
// connections, never ids inside the payloads. Each query reads one time range.
'use strict';

const DAY = 86400000;
const MAX_ROWS = 500;  // levels, reasons, days, products: enough for a page, bounded

// Both stores: the same tables (level_logs and purchases hold what store/facts.js takes
// out of the reports), only the placeholders, the median and the booleans differ.
function queries({ from, to, won, lost, median }) {
  const range = `received_at >= ${from} AND received_at < ${to}`;
  return {
    days: `SELECT connected_at / ${DAY} AS day, COUNT(DISTINCT device_code) AS players,
                  COUNT(DISTINCT session_id) AS sessions
           FROM connections WHERE device_code IS NOT NULL AND connected_at >= ${from} AND connected_at < ${to}
           GROUP BY connected_at / ${DAY} ORDER BY day LIMIT ${MAX_ROWS}`,
    funnel: `SELECT level, COUNT(*) AS started, SUM(${won}) AS won, SUM(${lost}) AS lost
             FROM level_logs WHERE ${range} AND level IS NOT NULL GROUP BY level ORDER BY level LIMIT ${MAX_ROWS}`,
    losses: `SELECT reason, COUNT(*) AS n FROM level_logs WHERE ${range} AND reason IS NOT NULL
             GROUP BY reason ORDER BY n DESC, reason LIMIT 20`,
    finish: median(`FROM level_logs WHERE ${range} AND ${won} = 1 AND level IS NOT NULL AND duration IS NOT NULL`),
    money: `SELECT received_at / ${DAY} AS day, SUM(CASE WHEN event = 'cs_ad_log' THEN 1 ELSE 0 END) AS ads,
                   SUM(CASE WHEN event = 'cs_inapp_log' THEN 1 ELSE 0 END) AS purchases
            FROM events WHERE event IN ('cs_ad_log', 'cs_inapp_log') AND ${range}
            GROUP BY received_at / ${DAY} ORDER BY day LIMIT ${MAX_ROWS}`,
    products: `SELECT product, COUNT(*) AS n FROM purchases WHERE ${range}
               GROUP BY product ORDER BY n DESC, product LIMIT 20`,
  };
}

const sqlite = queries({
  from: ':from', to: ':to', won: 'won', lost: '(1 - won)',
  median: (rows) => `WITH w AS (SELECT level, duration, ROW_NUMBER() OVER (PARTITION BY level ORDER BY duration) AS r,
                                       COUNT(*) OVER (PARTITION BY level) AS n ${rows})
                     SELECT level, AVG(duration) AS median, MAX(n) AS wins FROM w
                     WHERE r IN ((n + 1) / 2, (n + 2) / 2) GROUP BY level ORDER BY level LIMIT ${MAX_ROWS}`,
});

const postgres = queries({
  from: '$1', to: '$2', won: 'won::int', lost: '(NOT won)::int',
  median: (rows) => `SELECT level, percentile_cont(0.5) WITHIN GROUP (ORDER BY duration) AS median, COUNT(*) AS wins
                     ${rows} GROUP BY level ORDER BY level LIMIT ${MAX_ROWS}`,
});

// The same JSON from both stores: days as "YYYY-MM-DD", every count a number.
function shape(rows) {
  const date = (day) => new Date(Number(day) * DAY).toISOString().slice(0, 10);
  const num = (v) => (v === null || v === undefined ? 0 : Number(v));
  return {
    days: rows.days.map((r) => ({ day: date(r.day), players: num(r.players), sessions: num(r.sessions) })),
    funnel: rows.funnel.map((r) => ({ level: num(r.level), started: num(r.started), won: num(r.won), lost: num(r.lost) })),
    losses: rows.losses.map((r) => ({ reason: String(r.reason), n: num(r.n) })),
    finish: rows.finish.map((r) => ({ level: num(r.level), medianSeconds: num(r.median), wins: num(r.wins) })),
    money: rows.money.map((r) => ({ day: date(r.day), ads: num(r.ads), purchases: num(r.purchases) })),
    products: rows.products.map((r) => ({ product: String(r.product), n: num(r.n) })),
  };
}

module.exports = { sqlite, postgres, shape, DAY };
