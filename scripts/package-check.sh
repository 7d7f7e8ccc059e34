#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's machine would meet it:
#  1. its file list against the install manifest of `cmake --install`;
#  2. lintian, desktop-file-validate and appstreamcli validate;
#  3. its Depends against the libraries the program and the engine link;
#  4. an install with apt into a clean Debian root (debootstrap, minbase,
#     cached under build/package-root), where the installed program starts
#     headless as an ordinary user and opens its own copy of the database.
# Where no clean root can be made (no debootstrap, no mirror), step 4 falls
# back to unpacking the package into a throwaway folder, simulating its
# install with apt, and starting the program from there; it says so.
# Needs root (chroot, mounts, namespaces). Runs after scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=$src/build
work=$build/package-check
cache=${VELMORA_PACKAGE_ROOT:-$build/package-root}
mirror=${VELMORA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
suite=bookworm
user=kullanici

say() { printf '== %s\n' "$*"; }
fail() {
  printf 'package-check: %s\n' "$*" >&2
  exit 1
}
elapsed() { printf '%ds' $(($(date +%s) - $1)); }

if [ "$(id -u)" -ne 0 ]; then exec sudo bash "$0" "$@"; fi
cmake --build "$build" >/dev/null

# --- the package -------------------------------------------------------------
say "building the package"
rm -f "$build"/velmora_*.deb
(cd "$build" && cpack --config CPackConfig.cmake >/dev/null)
deb=$(ls "$build"/velmora_*.deb)
echo "$deb ($(du -h "$deb" | cut -f1))"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
dpkg-deb --contents "$deb"

# --- 1. file list against the install manifest ---------------------------------
say "file list against the install manifest"
rm -rf "$work"
mkdir -p "$work"
stage=$work/stage
cmake --install "$build" --prefix "$stage" >/dev/null
sed "s|^$stage||" "$build/install_manifest.txt" | sort >"$work/manifest.txt"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./|/|' | sort >"$work/deb.txt"
if ! diff -u "$work/manifest.txt" "$work/deb.txt"; then
  fail "the package's files differ from the install manifest (- manifest, + package)"
fi
for f in /opt/velmora/Velmora /opt/velmora/FbDb503/libfbclient.so.2 \
  /opt/velmora/FbDb503/plugins/libEngine12.so /opt/velmora/datalar/VELMORA.FDB \
  /opt/velmora/RAPORLAR/rpZelvaranTeklif.fr3 /opt/velmora/RAPORLAR/rpFiyatListesi.fr3 \
  /opt/velmora/Tumu.ini; do
  grep -qx "$f" "$work/deb.txt" || fail "the package lacks $f"
done
# The delivered originals are root's and nobody else may change them.
dpkg-deb --contents "$deb" | awk '$NF ~ /datalar\/|RAPORLAR\// && $1 !~ /^d/ {print $1, $NF}' |
  while read -r mode path; do
    [[ $mode == -rw-r--r-- ]] || fail "$path has mode $mode, not -rw-r--r--"
  done
echo "$(wc -l <"$work/deb.txt") files, same as the manifest"

# --- 2. validators -------------------------------------------------------------
say "validators"
desktop-file-validate "$stage"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml
grep -q '^Name=Tarvenis$' "$stage"/usr/share/applications/*.desktop || fail "menu entry not named Tarvenis"
if command -v lintian >/dev/null; then
  lintian_rc=0
  lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || lintian_rc=$?
  grep -v 'running with root privileges' "$work/lintian.txt" || true
  [ $lintian_rc -eq 0 ] || fail "lintian found errors or warnings"
  echo "lintian: no errors or warnings"
else
  echo "lintian not installed: skipped"
fi

# --- 3. dependencies against what the binaries link ------------------------------
say "dependencies"
depends=$(dpkg-deb --field "$deb" Depends | tr ',' '\n' | sed 's/(.*//; s/[[:space:]]//g')
bundled=$(find "$stage/opt/velmora/FbDb503" -name '*.so*' -printf '%f\n')
missing_dep=0
while IFS= read -r elf; do
  for lib in $(objdump -p "$elf" | awk '/NEEDED/ {print $2}'); do
    grep -qx "$lib" <<<"$bundled" && continue
    path=$(ldconfig -p | awk -v l="$lib" '$1 == l && /x86-64/ && !n++ {print $NF}')
    [ -n "$path" ] || fail "$lib (needed by ${elf#"$stage"}) is not on this machine"
    pkg=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | awk -F: 'NR == 1 {print $1}') ||
      pkg=$(dpkg -S "$path" | awk -F: 'NR == 1 {print $1}')
    if ! grep -Fqx "$pkg" <<<"$depends"; then
      echo "${elf#"$stage"} needs $lib from $pkg, which Depends does not name"
      missing_dep=1
    fi
  done
done < <(find "$stage/opt/velmora" -type f -exec sh -c 'head -c4 "$1" | grep -q ELF' sh {} \; -print)
[ $missing_dep -eq 0 ] || fail "Depends is incomplete"
echo "every linked library's package is in Depends"

# --- 4. install into a clean root and start as a user ------------------------------
# Waits until the program, started as $user, holds its own copy of the
# database open: it got through start-up, the login window connected.
# $1: the root folder (empty for the fallback), $2: the program's pid,
# $3: the user's home inside the root.
wait_for_login() {
  local root=$1 pid=$2 home=$3 i
  local copy=$home/.local/share/Kestrav/Velmora/datalar/VELMORA.FDB
  for i in $(seq 1 120); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; fail "the program ended at start-up"; }
    if [ -f "$root$copy" ] && ls -l /proc/"$pid"/fd 2>/dev/null | grep -q "$copy\$"; then
      echo "the program (pid $pid) runs as uid $(stat -c %u /proc/"$pid") with $copy open"
      return 0
    fi
    sleep 0.5
  done
  fail "the program did not open the user's database copy within 60 s"
}

# SIGTERM first; the embedded engine catches it for its own shutdown and the
# login window then stays, so SIGKILL follows when it is not gone in 5 s.
stop_program() {
  local pid=$1 i
  kill -TERM "$pid" 2>/dev/null || true
  for i in $(seq 1 10); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Mount and network namespaces keep the clean root's mounts and the program's
# single-instance lock to this run; without them only the fallback is left.
namespaces=yes
unshare -m -n true 2>/dev/null || namespaces=no
isolated=(unshare -n)
[ $namespaces = yes ] || isolated=()

start=$(date +%s)
if [ $namespaces = yes ] && [ ! -f "$cache/$suite/.complete" ] && command -v debootstrap >/dev/null; then
  say "making a clean $suite root (minbase) in $cache/$suite"
  rm -rf "$cache/$suite"
  mkdir -p "$cache"
  if debootstrap --variant=minbase "$suite" "$cache/$suite" "$mirror" >"$cache/debootstrap.log" 2>&1; then
    touch "$cache/$suite/.complete"
    echo "made in $(elapsed "$start")"
  else
    tail -5 "$cache/debootstrap.log"
    echo "debootstrap failed"
  fi
fi

if [ $namespaces = yes ] && [ -f "$cache/$suite/.complete" ]; then
  export -f wait_for_login stop_program fail
  say "installing into a fresh copy of the clean root"
  root=$work/root
  mkdir -p "$root" "$work/upper" "$work/overlay-work" "$cache/archives/partial"
  cp "$deb" "$work/velmora.deb"
  # A private mount namespace: every mount below goes away with it. The
  # cached root is only ever the overlay's lower layer; the program runs
  # without network so its single-instance lock meets no other copy.
  unshare -m --propagation private bash -euo pipefail -c '
    root=$1 work=$2 cache=$3 suite=$4 user=$5
    mount -t overlay overlay -o "lowerdir=$cache/$suite,upperdir=$work/upper,workdir=$work/overlay-work" "$root" ||
      cp -a "$cache/$suite/." "$root"
    mount --rbind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    mount -t tmpfs tmpfs "$root/tmp"
    mount --bind "$cache/archives" "$root/var/cache/apt/archives"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    cp "$work/velmora.deb" "$root/tmp/velmora.deb"
    t=$(date +%s)
    chroot "$root" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -qq --no-install-recommends \
      /tmp/velmora.deb >"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; exit 1; }
    echo "apt installed the package and its dependencies in $(($(date +%s) - t))s"
    chroot "$root" dpkg -s velmora | grep -E "^(Status|Version):"
    # Nothing the program loads is missing from the clean root.
    if chroot "$root" sh -c "ldd /opt/velmora/Velmora; LD_LIBRARY_PATH=/opt/velmora/FbDb503 ldd /opt/velmora/FbDb503/plugins/libEngine12.so" | grep "not found"; then
      echo "libraries missing in the clean root"; exit 1
    fi
    chroot "$root" useradd -m "$user"
    home=/home/$user
    unshare -n chroot --userspec="$user:$user" "$root" env -i HOME="$home" USER="$user" \
      PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen /opt/velmora/Velmora \
      >"$work/program.log" 2>&1 &
    pid=$!
    wait_for_login "$root" "$pid" "$home"
    stop_program "$pid"
    cat "$work/program.log"
    stat -c "uid %u, mode %a: %n" "$root$home/.local/share/Kestrav/Velmora/datalar/VELMORA.FDB" \
      "$root$home/.local/share/Kestrav/Velmora/RAPORLAR/rpZelvaranTeklif.fr3"
    # The installed originals are untouched.
    changed=$(chroot "$root" dpkg --verify velmora) || true
    [ -z "$changed" ] || { echo "installed files changed: $changed"; exit 1; }
    DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get purge -y -qq velmora >/dev/null
    [ ! -e "$root/opt/velmora" ] || { echo "purge left /opt/velmora behind"; exit 1; }
    echo "installed, started as $user, verified and purged"
  ' bash "$root" "$work" "$cache" "$suite" "$user" ||
    fail "the install into the clean root failed"
else
  say "no clean root (namespaces: $namespaces): unpacking into a throwaway folder instead (apt simulates the install)"
  apt-get install --simulate -qq "$deb" >"$work/apt-simulate.log" 2>&1 ||
    { cat "$work/apt-simulate.log"; fail "apt cannot satisfy the package's dependencies"; }
  root=$work/root
  dpkg -x "$deb" "$root"
  home=$work/home
  mkdir -p "$home"
  chown 65534:65534 "$home"
  "${isolated[@]}" setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$home" \
    PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$root/opt/velmora/Velmora" \
    >"$work/program.log" 2>&1 &
  pid=$!
  wait_for_login "" "$pid" "$home"
  stop_program "$pid"
  echo "started from the unpacked folder as uid 65534 (not a clean root)"
fi
echo "clean-root step took $(elapsed "$start")"
say "package check passed"
