// The dashboard's figures, in each store's SQL: players and sessions per day, the level
// funnel and loss reasons (from the level logs), the median time to win each level, ad
// views and purchases per day. Players and sessions are the server's own attribution of
// connections, never ids inside the payloads. Each query reads one time range.
'use strict';

const WON = "('Pass', 'Repass')";
const DAY = 86400000;
const MAX_ROWS = 500;  // levels, reasons, days, products: enough for a page, bounded

// SQLite: a level or duration that is not a number is left out.
const sqliteLevel = "CASE WHEN json_type(payload, '$.level') IN ('integer', 'real') " +
                    "THEN CAST(json_extract(payload, '$.level') AS INTEGER) END";
const sqliteDuration = "CASE WHEN json_type(payload, '$.duration') IN ('integer', 'real') " +
                       "THEN CAST(json_extract(payload, '$.duration') AS REAL) END";
const sqlite = {
  days: `SELECT connected_at / ${DAY} AS day, COUNT(DISTINCT device_code) AS players,
                COUNT(DISTINCT session_id) AS sessions
         FROM connections WHERE device_code IS NOT NULL AND connected_at >= :from AND connected_at < :to
         GROUP BY day ORDER BY day LIMIT ${MAX_ROWS}`,
  funnel: `SELECT level, COUNT(*) AS started, SUM(status IN ${WON}) AS won, SUM(status NOT IN ${WON}) AS lost
           FROM (SELECT ${sqliteLevel} AS level,
                        COALESCE(json_extract(payload, '$.status'), '') AS status
                 FROM events WHERE event = 'cs_level_log' AND received_at >= :from AND received_at < :to
                   AND json_type(payload) = 'object')
           WHERE level IS NOT NULL GROUP BY level ORDER BY level LIMIT ${MAX_ROWS}`,
  losses: `SELECT reason, COUNT(*) AS n
           FROM (SELECT COALESCE(NULLIF(CAST(json_extract(payload, '$.where') AS TEXT), ''), '(none)') AS reason
                 FROM events WHERE event = 'cs_level_log' AND received_at >= :from AND received_at < :to
                   AND json_type(payload) = 'object'
                   AND COALESCE(json_extract(payload, '$.status'), '') NOT IN ${WON})
           GROUP BY reason ORDER BY n DESC, reason LIMIT 20`,
  finish: `WITH won AS (SELECT ${sqliteLevel} AS level, ${sqliteDuration} AS duration
                        FROM events WHERE event = 'cs_level_log' AND received_at >= :from AND received_at < :to
                          AND json_type(payload) = 'object' AND json_extract(payload, '$.status') IN ${WON}),
                ranked AS (SELECT level, duration, ROW_NUMBER() OVER (PARTITION BY level ORDER BY duration) AS r,
                                  COUNT(*) OVER (PARTITION BY level) AS n
                           FROM won WHERE level IS NOT NULL AND duration IS NOT NULL)
           SELECT level, AVG(duration) AS median, MAX(n) AS wins FROM ranked
           WHERE r IN ((n + 1) / 2, (n + 2) / 2) GROUP BY level ORDER BY level LIMIT ${MAX_ROWS}`,
  money: `SELECT received_at / ${DAY} AS day, SUM(event = 'cs_ad_log') AS ads, SUM(event = 'cs_inapp_log') AS purchases
          FROM events WHERE event IN ('cs_ad_log', 'cs_inapp_log') AND received_at >= :from AND received_at < :to
          GROUP BY day ORDER BY day LIMIT ${MAX_ROWS}`,
  products: `SELECT COALESCE(CAST(json_extract(payload, '$.productId') AS TEXT), '(none)') AS product, COUNT(*) AS n
             FROM events WHERE event = 'cs_inapp_log' AND received_at >= :from AND received_at < :to
               AND json_type(payload) = 'object'
             GROUP BY product ORDER BY n DESC, product LIMIT 20`,
};

// PostgreSQL: the payload column is json; a level that is not a number is left out.
const levelOf = "CASE WHEN json_typeof(payload -> 'level') = 'number' THEN (payload ->> 'level')::numeric::bigint END";
const durationOf = "CASE WHEN json_typeof(payload -> 'duration') = 'number' THEN (payload ->> 'duration')::float8 END";
const levelLogs = `FROM events WHERE event = 'cs_level_log' AND received_at >= $1 AND received_at < $2
                     AND json_typeof(payload) = 'object'`;
const postgres = {
  days: `SELECT connected_at / ${DAY} AS day, COUNT(DISTINCT device_code) AS players,
                COUNT(DISTINCT session_id) AS sessions
         FROM connections WHERE device_code IS NOT NULL AND connected_at >= $1 AND connected_at < $2
         GROUP BY day ORDER BY day LIMIT ${MAX_ROWS}`,
  funnel: `SELECT level, COUNT(*) AS started, COUNT(*) FILTER (WHERE status IN ${WON}) AS won,
                  COUNT(*) FILTER (WHERE status NOT IN ${WON}) AS lost
           FROM (SELECT ${levelOf} AS level, COALESCE(payload ->> 'status', '') AS status ${levelLogs}) l
           WHERE level IS NOT NULL GROUP BY level ORDER BY level LIMIT ${MAX_ROWS}`,
  losses: `SELECT COALESCE(NULLIF(payload ->> 'where', ''), '(none)') AS reason, COUNT(*) AS n ${levelLogs}
             AND COALESCE(payload ->> 'status', '') NOT IN ${WON}
           GROUP BY reason ORDER BY n DESC, reason LIMIT 20`,
  finish: `SELECT level, percentile_cont(0.5) WITHIN GROUP (ORDER BY duration) AS median, COUNT(*) AS wins
           FROM (SELECT ${levelOf} AS level, ${durationOf} AS duration ${levelLogs}
                   AND payload ->> 'status' IN ${WON}) w
           WHERE level IS NOT NULL AND duration IS NOT NULL GROUP BY level ORDER BY level LIMIT ${MAX_ROWS}`,
  money: `SELECT received_at / ${DAY} AS day, COUNT(*) FILTER (WHERE event = 'cs_ad_log') AS ads,
                 COUNT(*) FILTER (WHERE event = 'cs_inapp_log') AS purchases
          FROM events WHERE event IN ('cs_ad_log', 'cs_inapp_log') AND received_at >= $1 AND received_at < $2
          GROUP BY day ORDER BY day LIMIT ${MAX_ROWS}`,
  products: `SELECT COALESCE(payload ->> 'productId', '(none)') AS product, COUNT(*) AS n
             FROM events WHERE event = 'cs_inapp_log' AND received_at >= $1 AND received_at < $2
               AND json_typeof(payload) = 'object'
             GROUP BY product ORDER BY n DESC, product LIMIT 20`,
};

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
