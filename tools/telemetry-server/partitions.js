// The days of a PostgreSQL store partitioned by day (server.js --pg-partitions):
//   node partitions.js drop --before YYYY-MM-DD [--pg-url URL] [--keep-ids-days N]
// drops the partitions of the days before that day (events, level logs, purchases) and
// the message ids older than both that day and N days (default 31: the game's queue
// keeps a message at most 30 days, and a repeat of it must still be found);
//   node partitions.js add [--pg-url URL]
// makes the partitions from yesterday to a week ahead that are missing (every node does
// so at start and hourly). The address defaults to $TELEMETRY_PG_URL.
'use strict';

const { PostgresStore } = require('./store/postgres');

const USAGE = 'usage: node partitions.js drop --before YYYY-MM-DD [--pg-url URL] [--keep-ids-days N]\n' +
              '       node partitions.js add [--pg-url URL]';

function parse(argv, env) {
  const opts = { command: argv[0], before: null, pgUrl: env.TELEMETRY_PG_URL || null, keepIdsDays: 31 };
  for (let i = 1; i < argv.length; i++) {
    const flag = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${flag} needs a value`);
      return argv[++i];
    };
    if (flag === '--before') opts.before = value();
    else if (flag === '--pg-url') opts.pgUrl = value();
    else if (flag === '--keep-ids-days') {
      opts.keepIdsDays = Number(value());
      if (!Number.isInteger(opts.keepIdsDays) || opts.keepIdsDays < 0) throw new Error('--keep-ids-days needs a whole number');
    } else throw new Error(`unknown flag ${flag}`);
  }
  if (opts.command !== 'drop' && opts.command !== 'add') throw new Error(USAGE);
  if (opts.command === 'drop' && !opts.before) throw new Error('drop needs --before YYYY-MM-DD');
  if (!opts.pgUrl) throw new Error('no database: --pg-url URL or TELEMETRY_PG_URL');
  return opts;
}

async function main() {
  const opts = parse(process.argv.slice(2), process.env);
  const store = await new PostgresStore(opts.pgUrl, { partitions: true, poolSize: 1 }).open();
  try {
    if (opts.command === 'drop') {
      const dropped = await store.dropPartitionsBefore(opts.before, { keepIdsDays: opts.keepIdsDays });
      console.log(dropped.length ? `dropped ${dropped.join(' ')}` : 'nothing to drop');
    }
  } finally {
    await store.close();
  }
}

main().catch((e) => {
  console.error(`partitions: ${e.message}`);
  process.exit(2);
});
