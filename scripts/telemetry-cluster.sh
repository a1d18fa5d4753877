#!/usr/bin/env bash
# A telemetry cluster on this machine: a PostgreSQL server of its own in DIR and N
# telemetry server nodes sharing it, on ports P to P+N-1.
#
#   scripts/telemetry-cluster.sh start --nodes N --port P --dir DIR [-- NODE FLAGS...]
#   scripts/telemetry-cluster.sh stop --dir DIR
#
# start writes DIR/cluster.env (shell variables): TELEMETRY_PG_URL, TELEMETRY_ADMIN_TOKEN,
# TELEMETRY_PORTS and TELEMETRY_PIDS (the nodes' process ids, in port order), and
# TELEMETRY_NODE_FLAGS (what each node was started with, to start one again). PostgreSQL
# listens on a Unix socket in DIR only, so that nothing else can reach it; run as root, it
# runs as the user postgres (or nobody). stop stops what start started, by process id.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pg_bin=/usr/lib/postgresql/15/bin

die() {
  echo "telemetry-cluster: $*" >&2
  exit 2
}

command=${1:-}
[[ $command == start || $command == stop ]] || die "usage: $0 start --nodes N --port P --dir DIR [-- FLAGS...] | stop --dir DIR"
shift
nodes="" port="" dir=""
node_flags=()
while (($#)); do
  case $1 in
    --nodes) nodes=${2:-}; shift 2 ;;
    --port) port=${2:-}; shift 2 ;;
    --dir) dir=${2:-}; shift 2 ;;
    --) shift; node_flags=("$@"); break ;;
    *) die "unknown argument $1" ;;
  esac
done
[[ -n $dir ]] || die "--dir DIR is needed"

# PostgreSQL refuses to run as root: then it runs as an unprivileged user.
as_db_user=()
db_user=$(id -un)
if [[ $(id -u) -eq 0 ]]; then
  db_user=postgres
  id postgres >/dev/null 2>&1 || db_user=nobody
  as_db_user=(runuser -u "$db_user" --)
fi

# Waits for a process to end, then for sure.
stop_pid() {
  local pid=$1 i
  kill -TERM "$pid" 2>/dev/null || return 0
  for ((i = 0; i < 50; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    [[ $(ps -o stat= -p "$pid" 2>/dev/null) == Z* ]] && return 0  # ended, not yet reaped by its new parent
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

if [[ $command == stop ]]; then
  [[ -f $dir/cluster.env ]] || die "$dir/cluster.env is missing: nothing started there"
  # shellcheck disable=SC1091
  source "$dir/cluster.env"
  for pid in $TELEMETRY_PIDS; do stop_pid "$pid"; done
  if [[ -f $dir/pg/postmaster.pid ]]; then
    "${as_db_user[@]}" "$pg_bin/pg_ctl" -D "$dir/pg" -m fast -w stop >/dev/null
  fi
  exit 0
fi

[[ $nodes =~ ^[1-9][0-9]?$ ]] || die "--nodes needs a number from 1 to 99"
[[ $port =~ ^[0-9]+$ ]] && ((port >= 1024 && port + nodes - 1 <= 65535)) || die "--port needs a port from 1024"
[[ -x $pg_bin/initdb ]] || die "no PostgreSQL 15 in $pg_bin (scripts/setup.sh installs it)"
[[ ! -e $dir/cluster.env ]] || die "$dir already holds a cluster (stop it first, or take another folder)"

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
mkdir -p "$dir/pg" "$dir/run"
chmod 700 "$dir/pg" "$dir/run"
if [[ $(id -u) -eq 0 ]]; then
  chown "$db_user" "$dir/pg" "$dir/run"
  runuser -u "$db_user" -- test -x "$dir/pg" || die "$db_user cannot reach $dir: every folder above it must let others through (chmod o+x)"
fi
((${#dir} < 80)) || die "$dir is too long a path for PostgreSQL's socket"

"${as_db_user[@]}" "$pg_bin/initdb" -D "$dir/pg" -U telemetry --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
  die "initdb failed: see $dir/initdb.log"
"${as_db_user[@]}" "$pg_bin/pg_ctl" -D "$dir/pg" -l "$dir/pg/server.log" -w \
  -o "-c listen_addresses='' -k $dir/run -c max_connections=200 -c unix_socket_permissions=0700" start >/dev/null ||
  die "PostgreSQL did not start: see $dir/pg/server.log"
"${as_db_user[@]}" "$pg_bin/psql" -q -h "$dir/run" -U telemetry -d postgres -c 'CREATE DATABASE telemetry' >/dev/null
# Only the owner of the folder (and root) may reach the socket.
[[ $(id -u) -eq 0 ]] || chmod 700 "$dir"

pg_url="postgresql://telemetry@/telemetry?host=$dir/run"
token=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')
ports=() pids=()
for ((i = 0; i < nodes; i++)); do
  p=$((port + i))
  TELEMETRY_PG_URL=$pg_url TELEMETRY_ADMIN_TOKEN=$token setsid node "$here/tools/telemetry-server/server.js" \
    --store postgres --port "$p" --quiet "${node_flags[@]}" >"$dir/node-$p.log" 2>&1 </dev/null &
  pids+=($!)
  ports+=("$p")
done
for ((i = 0; i < nodes; i++)); do
  for ((t = 0; t < 200; t++)); do
    grep -q '^listening on' "$dir/node-${ports[i]}.log" 2>/dev/null && break
    kill -0 "${pids[i]}" 2>/dev/null || break
    sleep 0.05
  done
  grep -q '^listening on' "$dir/node-${ports[i]}.log" || {
    for pid in "${pids[@]}"; do stop_pid "$pid"; done
    "${as_db_user[@]}" "$pg_bin/pg_ctl" -D "$dir/pg" -m fast -w stop >/dev/null
    die "node on port ${ports[i]} did not start: $(head -c 2000 "$dir/node-${ports[i]}.log")"
  }
done

{
  printf 'TELEMETRY_PG_URL=%q\n' "$pg_url"
  printf 'TELEMETRY_ADMIN_TOKEN=%q\n' "$token"
  printf 'TELEMETRY_PORTS=%q\n' "${ports[*]}"
  printf 'TELEMETRY_PIDS=%q\n' "${pids[*]}"
  printf 'TELEMETRY_NODE_FLAGS=%q\n' "--store postgres --quiet ${node_flags[*]}"
} >"$dir/cluster.env"
chmod 600 "$dir/cluster.env"
echo "telemetry-cluster: $nodes node(s) on ports ${ports[*]}; see $dir/cluster.env"
