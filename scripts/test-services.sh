#!/usr/bin/env bash
# Private PostgreSQL and Redis servers for the tests, in a temporary folder and on free ports of
# 127.0.0.1, never the machine's own services.
#
#   eval "$(scripts/test-services.sh start)"   # starts both, prints the variables the tests read
#   ctest --test-dir build ...
#   scripts/test-services.sh stop              # stops both and removes the folder
#
# start prints LAKESIDE_TEST_SERVICES_DIR, LAKESIDE_TEST_POSTGRES_URL and LAKESIDE_TEST_REDIS_URL
# as export lines; stop takes the folder as its argument or from LAKESIDE_TEST_SERVICES_DIR.
# PostgreSQL refuses to run as root, so under root both servers run as the user nobody.
# LAKESIDE_TEST_PG_DURABLE=1 keeps PostgreSQL's fsync on (for benchmarks that should count it).
set -euo pipefail

say() { echo "test-services: $*" >&2; }

pg_bin() {
  local d
  for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then echo "$d"; return 0; fi
  done
  if command -v initdb >/dev/null 2>&1; then dirname "$(command -v initdb)"; return 0; fi
  return 1
}

# A port nothing listens on (a server that loses the race is started again on another).
free_port() {
  local p
  while :; do
    p=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
}

owner=""
if [ "$(id -u)" -eq 0 ]; then owner=nobody; fi
as_owner() {
  if [ -n "$owner" ]; then runuser -u "$owner" -- "$@"; else "$@"; fi
}

stop_services() {
  local dir=$1
  case "$(basename "$dir")" in lakeside-services.*) ;; *) say "not a services folder: $dir"; return 1 ;; esac
  [ -d "$dir" ] || return 0
  local bin
  if [ -f "$dir/pg/postmaster.pid" ] && bin=$(pg_bin); then
    as_owner "$bin/pg_ctl" -D "$dir/pg" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  if [ -f "$dir/redis.pid" ]; then
    kill "$(cat "$dir/redis.pid")" 2>/dev/null || true
  fi
  rm -rf "$dir"
}

start_services() {
  local bin
  if ! bin=$(pg_bin); then say "PostgreSQL is not installed (scripts/install-deps.sh installs it)"; return 1; fi
  local base=${TMPDIR:-/tmp}
  local dir
  dir=$(mktemp -d "$base/lakeside-services.XXXXXX")
  if [ -n "$owner" ]; then
    chown "$owner" "$dir"
    if ! as_owner test -w "$dir"; then
      rmdir "$dir"
      dir=$(mktemp -d -t lakeside-services.XXXXXX)
      chown "$owner" "$dir"
    fi
  fi
  trap 'stop_services "$dir"' ERR

  local password
  password=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
  ( umask 077; echo "$password" >"$dir/pgpass" )
  [ -z "$owner" ] || chown "$owner" "$dir/pgpass"
  mkdir "$dir/sock"
  [ -z "$owner" ] || chown "$owner" "$dir/sock"
  as_owner "$bin/initdb" -D "$dir/pg" -U lakeside --pwfile="$dir/pgpass" --auth-host=scram-sha-256 \
    --auth-local=trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; false; }
  rm -f "$dir/pgpass"

  # Throwaway data: no fsync, which a test of the game server's own crashes does not need.
  local port started="" durability="-c fsync=off -c full_page_writes=off"
  [ "${LAKESIDE_TEST_PG_DURABLE:-0}" = 1 ] && durability=""
  for _ in 1 2 3 4 5; do
    port=$(free_port)
    if as_owner "$bin/pg_ctl" -D "$dir/pg" -l "$dir/pg.log" -w -t 60 -o \
      "-c listen_addresses=127.0.0.1 -p $port -k $dir/sock $durability -c max_connections=300" \
      start >/dev/null 2>&1; then
      started=1
      break
    fi
  done
  if [ -z "$started" ]; then cat "$dir/pg.log" >&2; say "PostgreSQL did not start"; false; fi
  PGPASSWORD=$password "$bin/psql" -h 127.0.0.1 -p "$port" -U lakeside -d postgres -qAt \
    -c "CREATE DATABASE lakeside" >/dev/null

  local redis_url=""
  if command -v redis-server >/dev/null 2>&1; then
    local rport ok=""
    for _ in 1 2 3 4 5; do
      rport=$(free_port)
      as_owner redis-server --port "$rport" --bind 127.0.0.1 --dir "$dir" --save '' --appendonly no \
        --daemonize yes --pidfile "$dir/redis.pid" --logfile "$dir/redis.log" >/dev/null 2>&1 || continue
      for _ in $(seq 50); do
        if [ "$(redis-cli -h 127.0.0.1 -p "$rport" ping 2>/dev/null)" = PONG ]; then ok=1; break; fi
        sleep 0.1
      done
      [ -n "$ok" ] && break
    done
    if [ -n "$ok" ]; then redis_url="redis://127.0.0.1:$rport"; else say "Redis did not start"; false; fi
  else
    say "redis-server is not installed: no Redis for the tests (scripts/install-deps.sh installs it)"
  fi
  trap - ERR

  {
    echo "export LAKESIDE_TEST_SERVICES_DIR=$dir"
    echo "export LAKESIDE_TEST_POSTGRES_URL=postgresql://lakeside:$password@127.0.0.1:$port/lakeside"
    [ -z "$redis_url" ] || echo "export LAKESIDE_TEST_REDIS_URL=$redis_url"
  } | tee "$dir/env"
  say "PostgreSQL on 127.0.0.1:$port${redis_url:+, Redis on ${redis_url#redis://}} (folder $dir)"
}

case "${1:-}" in
  start) start_services ;;
  stop) stop_services "${2:-${LAKESIDE_TEST_SERVICES_DIR:?give the folder start printed}}" ;;
  *) echo "usage: $0 start | stop [DIR]" >&2; exit 2 ;;
esac
