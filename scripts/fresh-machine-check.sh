#!/usr/bin/env bash
# The README's first command on a machine that has nothing yet. In a fresh
# copy of a clean Debian 12 root (debootstrap, minbase; the one the package
# check caches under build/package-root) the project's files are laid in
# root's home, and there `bash scripts/run.sh` must set up, build and start
# the program: it passes when the program, started under Xvfb, holds the
# delivered database open (its login connected). A package that setup.sh
# forgets fails the build or the start here, whatever this machine happens to
# have. It also checks that set-up left no service enabled and that the run
# command built no test.
# Needs root (chroot, mounts, namespaces). Without them it says so and passes.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
work=$src/build/fresh-machine

fail() {
  printf 'fresh-machine-check: %s\n' "$*" >&2
  exit 1
}

if [ "$(id -u)" -ne 0 ]; then exec sudo bash "$0" "$@"; fi
# shellcheck source=scripts/clean-root.sh
source "$src/scripts/clean-root.sh"
start=$(date +%s)
if ! unshare -m -n true 2>/dev/null || ! clean_root_ready; then
  echo "fresh-machine-check: no clean root can be made here (namespaces or debootstrap): skipped"
  exit 0
fi

mkdir -p "$work"
# The files a clone has: those git tracks, as they are in the work tree.
rm -f "$work/tree.tar"
git ls-files -z | tar --null -T - -cf "$work/tree.tar"

clean_root_enter "$work" '
  work=$1 jobs=$2
  t=$(date +%s)
  mkdir -p "$root/root/velmora"
  tar -xf "$work/tree.tar" -C "$root/root/velmora"
  in_root() { chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    ${jobs:+CMAKE_BUILD_PARALLEL_LEVEL=$jobs} "$@"; }

  echo "== scripts/setup.sh"
  in_root bash -c "cd /root/velmora && bash scripts/setup.sh" >"$work/setup.log" 2>&1 ||
    { tail -30 "$work/setup.log"; echo "scripts/setup.sh failed"; exit 1; }
  echo "set up in $(($(date +%s) - t))s"
  enabled=$(ls "$root"/etc/systemd/system/*.wants/ "$root"/etc/rc[2345].d/ 2>/dev/null |
    grep -i "^S[0-9]*firebird\|^firebird" || true)
  [ -z "$enabled" ] || { echo "set-up left a service enabled: $enabled"; exit 1; }

  echo "== scripts/run.sh"
  t=$(date +%s)
  database=/root/velmora/build/AppFolder/datalar/VELMORA.FDB
  # Its own network namespace: the program meets no other copy of itself.
  setsid unshare -n bash -c "ip link set lo up 2>/dev/null; exec chroot \"\$0\" env -i HOME=/root \
    PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 ${jobs:+CMAKE_BUILD_PARALLEL_LEVEL=$jobs} \
    bash -c \"cd /root/velmora && exec bash scripts/run.sh\"" "$root" >"$work/run.log" 2>&1 &
  runner=$!
  started=""
  for i in $(seq 1 2400); do
    if ! kill -0 "$runner" 2>/dev/null; then
      tail -40 "$work/run.log"; echo "scripts/run.sh ended before the program was up"; exit 1
    fi
    for pid in $(pgrep -x Velmora || true); do
      if ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$database\$"; then started=$pid; fi
    done
    [ -z "$started" ] || break
    sleep 1
  done
  [ -n "$started" ] || { tail -40 "$work/run.log"; echo "the program did not start"; exit 1; }
  echo "built and started in $(($(date +%s) - t))s: the program (pid $started) holds $database open"
  kill -TERM -- "-$runner" 2>/dev/null || true
  sleep 3
  kill -KILL -- "-$runner" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
  # What running needs and nothing more.
  if ls "$root/root/velmora/build/tests/"tst_* >/dev/null 2>&1; then
    echo "scripts/run.sh built the tests"; exit 1
  fi
' "$work" "${CMAKE_BUILD_PARALLEL_LEVEL:-}" || fail "the README's run command failed on a clean Debian root"
echo "fresh-machine check passed in $(($(date +%s) - start))s"
