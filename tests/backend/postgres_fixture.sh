#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL server for the backend tests and benchmarks.
#   postgres_fixture.sh start STATE_FILE [fast]   STATE_FILE receives the connection URL
#   postgres_fixture.sh stop STATE_FILE
# The cluster lives in a temporary folder and listens only on a Unix socket there. PostgreSQL
# refuses to run as root, so under root it runs as a throw-away system user made for it.
# "fast" turns fsync off (tests); without it the server keeps its durable defaults.
set -euo pipefail

bin=${STORYLOOM_PG_BIN:-/usr/lib/postgresql/15/bin}
command=${1:?start or stop}
state=${2:?state file}

# useradd and userdel refuse to run while another holds the account files' lock: retry.
with_retries() {
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    "$@" 2>/dev/null && return 0
    sleep 0.5
  done
  "$@"
}

as_owner() {
  if [ -n "${owner:-}" ]; then runuser -u "$owner" -- "$@"; else "$@"; fi
}

case "$command" in
start)
  [ -x "$bin/initdb" ] || { echo "PostgreSQL server binaries not found in $bin" >&2; exit 1; }
  # A run that was cut short left its server behind: stop that one first.
  [ -f "$state" ] && "$0" stop "$state" >/dev/null
  dir=$(mktemp -d /tmp/storyloom-pg.XXXXXX)
  owner=""
  if [ "$(id -u)" -eq 0 ]; then
    owner="slpg$(basename "$dir" | cut -d. -f2 | tr 'A-Z' 'a-z')"
    with_retries useradd -M -r -s /usr/sbin/nologin "$owner"
    chown "$owner" "$dir"
  fi
  chmod 700 "$dir"
  extra=()
  [ "${3:-}" = fast ] && extra=(-c fsync=off -c synchronous_commit=off -c full_page_writes=off)
  as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust --no-sync -E UTF8 >"$dir/initdb.log"
  if ! as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-k $dir -c listen_addresses= -c max_connections=500 ${extra[*]}" start >/dev/null; then
    cat "$dir/server.log" >&2
    exit 1
  fi
  {
    echo "url=postgresql:///postgres?host=$dir&user=postgres"
    echo "dir=$dir"
    echo "owner=$owner"
  } >"$state"
  echo "PostgreSQL started in $dir"
  ;;
stop)
  [ -f "$state" ] || exit 0
  dir=$(sed -n 's/^dir=//p' "$state")
  owner=$(sed -n 's/^owner=//p' "$state")
  if [ -n "$dir" ] && [ -d "$dir/data" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
  fi
  [ -n "$dir" ] && rm -rf "$dir"
  if [ -n "$owner" ] && id "$owner" >/dev/null 2>&1; then with_retries userdel "$owner" || true; fi
  rm -f "$state"
  echo "PostgreSQL stopped"
  ;;
*)
  echo "usage: $0 start|stop STATE_FILE" >&2
  exit 2
  ;;
esac
