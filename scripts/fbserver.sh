#!/usr/bin/env bash
# A private Firebird 3 server on 127.0.0.1 for the tests, the benchmarks and
# trying several desks on one machine. It runs Debian's firebird3.0-server
# program as an ordinary process with its own root folder (configuration,
# security database, lock and log files), never the system service.
#
#   fbserver.sh start ROOT [PORT]   lay ROOT, start the server, print "host/port"
#   fbserver.sh stop ROOT           stop the server started in ROOT
#   fbserver.sh run ROOT -- CMD...  start, run CMD with VELMORA_TEST_SERVER set
#                                   to "127.0.0.1/port", stop even when CMD fails;
#                                   exits with CMD's status
#
# The SYSDBA password is FBSERVER_PASSWORD (default masterkey, the program's
# default database password). PORT defaults to the first free one from 3051.
# FBSERVER_BIND (default 127.0.0.1) is the address it listens on; another one
# only inside a private network namespace (several desks tried on one machine).
set -euo pipefail

FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
if [ -d "/usr/lib/$(uname -m)-linux-gnu/firebird/3.0" ]; then
  FB_LIB="/usr/lib/$(uname -m)-linux-gnu/firebird/3.0"
fi
FB_CONF=/etc/firebird/3.0
FB_SERVER=/usr/sbin/firebird
FB_SECURITY=/var/lib/firebird/3.0/system/security3.fdb
PASSWORD="${FBSERVER_PASSWORD:-masterkey}"

die() { echo "fbserver: $*" >&2; exit 1; }

port_in_use() {
  # A refused connection means nobody listens there.
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A running process (a finished one waiting for its parent does not count).
alive() {
  [ -r "/proc/$1/stat" ] && ! grep -q ') Z ' "/proc/$1/stat" 2>/dev/null
}

free_port() {
  local p=3051
  while port_in_use "$p"; do
    p=$((p + 1))
    [ "$p" -lt 3151 ] || die "no free port between 3051 and 3150"
  done
  echo "$p"
}

lay_root() {
  local root=$1 port=$2
  for f in "$FB_SERVER" "$FB_LIB/plugins/libEngine12.so" "$FB_SECURITY"; do
    [ -e "$f" ] || die "$f is missing: run scripts/setup.sh (package firebird3.0-server)"
  done
  mkdir -p "$root/lock"
  for d in plugins intl UDF; do
    ln -sfn "$FB_LIB/$d" "$root/$d"
  done
  cp -f "$FB_LIB/firebird.msg" "$FB_LIB/plugins.conf" "$root/"
  cp -f "$FB_CONF/fbintl.conf" "$root/"
  # A copy: the package's own file holds a random SYSDBA password.
  cp -f "$FB_SECURITY" "$root/security3.fdb"
  cat >"$root/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = ${FBSERVER_BIND:-127.0.0.1}
ServerMode = Super
UdfAccess = None
EOF
  cat >"$root/databases.conf" <<EOF
security.db = $root/security3.fdb
{
  RemoteAccess = false
}
EOF
}

with_root_env() {
  local root=$1
  shift
  FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_MSG="$root" "$@"
}

start() {
  local root port
  root=$(realpath -m "$1")
  port=${2:-$(free_port)}
  if [ -f "$root/server.pid" ] && alive "$(cat "$root/server.pid")"; then
    die "a server already runs from $root (process $(cat "$root/server.pid"))"
  fi
  port_in_use "$port" && die "port $port is already in use"
  lay_root "$root" "$port"
  # The password goes in through standard input, never on a command line.
  printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" \
    "${PASSWORD//\'/\'\'}" |
    with_root_env "$root" isql-fb -q -user SYSDBA "$root/security3.fdb" >"$root/setup.log" 2>&1 ||
    { cat "$root/setup.log" >&2; die "cannot set the SYSDBA password"; }
  # exec: the recorded process id is the server's own.
  (
    export FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_MSG="$root"
    exec "$FB_SERVER" >"$root/server.out" 2>&1 </dev/null
  ) &
  local pid=$!
  echo "$pid" >"$root/server.pid"
  echo "$port" >"$root/server.port"
  for _ in $(seq 1 100); do
    if port_in_use "$port"; then
      echo "127.0.0.1/$port"
      return 0
    fi
    alive "$pid" || break
    sleep 0.1
  done
  cat "$root/server.out" "$root/firebird.log" 2>/dev/null >&2 || true
  stop "$root"
  die "the server did not start listening on 127.0.0.1:$port"
}

stop() {
  local root pid
  root=$(realpath -m "$1")
  [ -f "$root/server.pid" ] || return 0
  pid=$(cat "$root/server.pid")
  rm -f "$root/server.pid"
  # Only the process this script started, by its id.
  if alive "$pid"; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      alive "$pid" || return 0
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
}

run() {
  RUN_ROOT=$1
  shift
  [ "${1:-}" = "--" ] && shift
  [ $# -gt 0 ] || die "run needs a command after --"
  local address
  address=$(start "$RUN_ROOT")
  trap 'stop "$RUN_ROOT"' EXIT
  trap 'exit 130' INT TERM
  local rc=0
  VELMORA_TEST_SERVER="$address" VELMORA_TEST_SERVER_PASSWORD="$PASSWORD" "$@" || rc=$?
  return "$rc"
}

case "${1:-}" in
  start) [ $# -ge 2 ] || die "usage: $0 start ROOT [PORT]"; start "$2" "${3:-}" ;;
  stop) [ $# -ge 2 ] || die "usage: $0 stop ROOT"; stop "$2" ;;
  run) [ $# -ge 3 ] || die "usage: $0 run ROOT -- CMD..."; shift; run "$@" ;;
  *) die "usage: $0 start ROOT [PORT] | stop ROOT | run ROOT -- CMD..." ;;
esac
