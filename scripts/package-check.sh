#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's machine would meet it:
#  0. the program and velmora-dbinit are built for it in build/package-build
#     with the flags of dpkg-buildflags (Debian's hardening included);
#  1. its file list against the install manifest of `cmake --install`, its
#     version against the project's;
#  2. lintian (no error, no warning, no hardening tag), desktop-file-validate
#     and appstreamcli validate;
#  3. its Depends against the libraries the program links and Debian's
#     Firebird client and engine, which it uses instead of copies;
#  4. an install with apt into a clean Debian root (debootstrap, minbase,
#     cached under build/package-root), where the installed program starts
#     headless as an ordinary user and as root, each opening his own copy of
#     the database, velmora-dbinit upgrades a copy, and a purge leaves /opt.
# Where no clean root can be made (no debootstrap, no mirror), step 4 falls
# back to unpacking the package into a throwaway folder, simulating its
# install with apt, and starting the program from there; it says so.
# Needs root (chroot, mounts, namespaces).
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=$src/build/package-build
work=$src/build/package-check
user=kullanici
# shellcheck source=scripts/clean-root.sh
source "$src/scripts/clean-root.sh"

say() { printf '== %s\n' "$*"; }
fail() {
  printf 'package-check: %s\n' "$*" >&2
  exit 1
}
elapsed() { printf '%ds' $(($(date +%s) - $1)); }

if [ "$(id -u)" -ne 0 ]; then exec sudo bash "$0" "$@"; fi

# --- 0. the package's own build --------------------------------------------------
# Only the flags dpkg-buildflags gives (build type None), as a Debian
# package is built; bindnow and PIE too (hardening=+all).
say "building the program with the flags of dpkg-buildflags"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
echo "CXXFLAGS: $cxxflags"
echo "LDFLAGS: $ldflags"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
t=$(date +%s)
mkdir -p "$work"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DVELMORA_BUILD_TESTS=OFF \
  -DVELMORA_BUILD_BENCH=OFF -DVELMORA_WERROR="${VELMORA_WERROR:-OFF}" "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" >"$work/build.log" 2>&1 ||
  { tail -30 "$work/build.log"; fail "the package's build failed"; }
echo "built in $(elapsed "$t")"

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
rm -rf "$work/stage"
stage=$work/stage
cmake --install "$build" --prefix "$stage" >/dev/null
sed "s|^$stage||" "$build/install_manifest.txt" | sort >"$work/manifest.txt"
# A link's line ends "path -> target".
dpkg-deb --contents "$deb" | awk '$1 ~ /^l/ {print $(NF-2); next} $1 !~ /^d/ {print $NF}' |
  sed 's|^\./|/|' | sort >"$work/deb.txt"
if ! diff -u "$work/manifest.txt" "$work/deb.txt"; then
  fail "the package's files differ from the install manifest (- manifest, + package)"
fi
for f in /opt/velmora/Velmora /opt/velmora/bin/velmora-dbinit /opt/velmora/kurulum \
  /opt/velmora/FbDb503/libfbclient.so.2 /opt/velmora/FbDb503/firebird.conf \
  /opt/velmora/FbDb503/plugins.conf /opt/velmora/datalar/VELMORA.FDB \
  /opt/velmora/RAPORLAR/rpZelvaranTeklif.fr3 /opt/velmora/RAPORLAR/rpZelvaranResmiTeklif.fr3 \
  /opt/velmora/RAPORLAR/rpFiyatListesi.fr3 /opt/velmora/Tumu.ini \
  /usr/share/doc/velmora/copyright /usr/share/doc/velmora/changelog.gz; do
  grep -qx "$f" "$work/deb.txt" || fail "the package lacks $f"
done
# Debian's Firebird, not copies: no library of its own, the client a link.
contents=$(dpkg-deb --contents "$deb")
if awk '$1 !~ /^l/' <<<"$contents" | grep -E '\.so(\.[0-9]+)*$'; then
  fail "the package carries libraries of its own"
fi
grep -q '^l.* \./opt/velmora/FbDb503/libfbclient\.so\.2 -> /usr/lib/' <<<"$contents" ||
  fail "FbDb503/libfbclient.so.2 is not a link to Debian's client"
# /opt belongs to base-files' postinst, never to this package.
if awk '{print $NF}' <<<"$contents" | grep -qx '\./opt/'; then
  fail "the package lists /opt itself"
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] ||
  fail "the package's version is not the project version $version"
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
  lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || lintian_rc=$?
  grep -v 'running with root privileges' "$work/lintian.txt" || true
  [ $lintian_rc -eq 0 ] || fail "lintian found errors or warnings"
  if grep -q 'hardening-' "$work/lintian.txt"; then fail "lintian finds the build unhardened"; fi
  echo "lintian: no errors, warnings or hardening tags"
else
  echo "lintian not installed: skipped"
fi

# --- 3. dependencies against what the binaries link ------------------------------
say "dependencies"
depends=$(dpkg-deb --field "$deb" Depends | tr ',' '\n' | sed 's/(.*//; s/[[:space:]]//g')
missing_dep=0
while IFS= read -r elf; do
  for lib in $(objdump -p "$elf" | awk '/NEEDED/ {print $2}'); do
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
# What the program loads at run time: the client the FbDb503 link points
# at, and the engine its plugins.conf names.
engine=$(sed -n 's/^[[:space:]]*Module = //p' "$stage/opt/velmora/FbDb503/plugins.conf").so
for loaded in "$(readlink "$stage/opt/velmora/FbDb503/libfbclient.so.2")" "$engine"; do
  pkg=$(dpkg -S "$loaded" | awk -F: 'NR == 1 {print $1}')
  if ! grep -Fqx "$pkg" <<<"$depends"; then
    echo "the program loads $loaded from $pkg, which Depends does not name"
    missing_dep=1
  fi
done
[ $missing_dep -eq 0 ] || fail "Depends is incomplete"
echo "every linked or loaded library's package is in Depends"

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
if [ $namespaces = yes ] && clean_root_ready; then
  export -f wait_for_login stop_program fail
  say "installing into a fresh copy of the clean root"
  cp "$deb" "$work/velmora.deb"
  # The program runs without network so its single-instance lock meets no
  # other copy.
  clean_root_enter "$work" '
    work=$1 user=$2
    cp "$work/velmora.deb" "$root/tmp/velmora.deb"
    t=$(date +%s)
    chroot "$root" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -qq --no-install-recommends \
      /tmp/velmora.deb >"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; exit 1; }
    echo "apt installed the package and its dependencies in $(($(date +%s) - t))s"
    chroot "$root" dpkg -s velmora | grep -E "^(Status|Version):"
    # Nothing the program loads is missing from the clean root.
    engine=$(sed -n "s/^[[:space:]]*Module = //p" "$root/opt/velmora/FbDb503/plugins.conf").so
    if chroot "$root" sh -c "ldd /opt/velmora/Velmora /opt/velmora/bin/velmora-dbinit \
        /opt/velmora/FbDb503/libfbclient.so.2 $engine" | grep "not found"; then
      echo "libraries missing in the clean root"; exit 1
    fi
    # No display, no single-instance guard: it prints and ends.
    chroot "$root" env -i PATH=/usr/bin:/bin /opt/velmora/Velmora --version
    chroot "$root" useradd -m "$user"
    # An ordinary user, then root: each on his own copy, the package untouched.
    for who in "$user" root; do
      home=$(chroot "$root" getent passwd "$who" | cut -d: -f6)
      unshare -n chroot --userspec="$who:$who" "$root" env -i HOME="$home" USER="$who" \
        PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen /opt/velmora/Velmora \
        >"$work/program.log" 2>&1 &
      pid=$!
      wait_for_login "$root" "$pid" "$home"
      stop_program "$pid"
      cat "$work/program.log"
      copy=$home/.local/share/Kestrav/Velmora
      stat -c "uid %u, mode %a: %n" "$root$copy/datalar/VELMORA.FDB" \
        "$root$copy/RAPORLAR/rpZelvaranTeklif.fr3" "$root$copy/RAPORLAR/rpZelvaranResmiTeklif.fr3"
      for f in datalar/VELMORA.FDB RAPORLAR/rpZelvaranTeklif.fr3; do
        [ "$(stat -c %a "$root$copy/$f")" = 600 ] || { echo "$copy/$f is not 0600"; exit 1; }
      done
    done
    # The tool the program names for an older copy, as the user would run it.
    chroot --userspec="$user:$user" "$root" env -i HOME="/home/$user" PATH=/usr/bin:/bin \
      LANG=C.UTF-8 /opt/velmora/bin/velmora-dbinit --upgrade \
      "/home/$user/.local/share/Kestrav/Velmora/datalar/VELMORA.FDB"
    # The installed originals are untouched.
    changed=$(chroot "$root" dpkg --verify velmora) || true
    [ -z "$changed" ] || { echo "installed files changed: $changed"; exit 1; }
    # A package upgrade (here the same package again) leaves the copies alone.
    copies="/home/$user/.local/share/Kestrav/Velmora/datalar/VELMORA.FDB /root/.local/share/Kestrav/Velmora/datalar/VELMORA.FDB"
    before=$(cd "$root" && for c in $copies; do sha256sum ".$c"; done)
    DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -qq --reinstall \
      /tmp/velmora.deb >>"$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; exit 1; }
    after=$(cd "$root" && for c in $copies; do sha256sum ".$c"; done)
    [ "$before" = "$after" ] || { echo "reinstalling the package changed a copy of the database"; exit 1; }
    DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get purge -y -qq velmora >/dev/null
    [ ! -e "$root/opt/velmora" ] || { echo "purge left /opt/velmora behind"; exit 1; }
    [ -d "$root/opt" ] || { echo "purge took /opt with it"; exit 1; }
    echo "installed, started as $user and as root, verified and purged; /opt stays"
  ' "$work" "$user" || fail "the install into the clean root failed"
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
