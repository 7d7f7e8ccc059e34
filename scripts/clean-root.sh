# Sourced by package-check.sh and fresh-machine-check.sh: a clean Debian 12
# root (debootstrap, minbase), made once and cached under build/package-root,
# and throwaway copies of it to work in.
#
#   clean_root_ready             makes the cached root when it is missing;
#                                false when none can be made here
#   clean_root_enter WORK SCRIPT ARGS...
#                                runs the bash SCRIPT (text) in a private mount
#                                namespace where WORK/root is a fresh overlay
#                                copy of the cached root with /dev, /proc, a
#                                tmpfs /tmp, the shared apt download cache and
#                                the host's resolv.conf; everything mounted
#                                goes with the namespace. SCRIPT gets
#                                root=WORK/root and ARGS as $1...
# Needs root. clean_root_cache and clean_root_suite name the cached root.

clean_root_cache=${VELMORA_PACKAGE_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/package-root}
clean_root_suite=bookworm
clean_root_mirror=${VELMORA_DEBIAN_MIRROR:-http://deb.debian.org/debian}

clean_root_ready() {
  local cache=$clean_root_cache suite=$clean_root_suite start
  unshare -m true 2>/dev/null || return 1
  [ -f "$cache/$suite/.complete" ] && return 0
  command -v debootstrap >/dev/null || return 1
  start=$(date +%s)
  printf '== making a clean %s root (minbase) in %s\n' "$suite" "$cache/$suite"
  rm -rf "$cache/$suite"
  mkdir -p "$cache"
  if debootstrap --variant=minbase "$suite" "$cache/$suite" "$clean_root_mirror" \
    >"$cache/debootstrap.log" 2>&1; then
    touch "$cache/$suite/.complete"
    echo "made in $(($(date +%s) - start))s"
  else
    tail -5 "$cache/debootstrap.log"
    echo "debootstrap failed"
    return 1
  fi
}

clean_root_enter() {
  local work=$1 script=$2
  shift 2
  rm -rf "$work/root" "$work/upper" "$work/overlay-work"
  mkdir -p "$work/root" "$work/upper" "$work/overlay-work" "$clean_root_cache/archives/partial"
  # The cached root is only ever the overlay's lower layer.
  unshare -m --propagation private bash -euo pipefail -c '
    work=$1 cache=$2 suite=$3 script=$4
    shift 4
    root=$work/root
    mount -t overlay overlay -o "lowerdir=$cache/$suite,upperdir=$work/upper,workdir=$work/overlay-work" "$root" ||
      cp -a "$cache/$suite/." "$root"
    mount --rbind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    mount -t tmpfs tmpfs "$root/tmp"
    mount --bind "$cache/archives" "$root/var/cache/apt/archives"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    export root
    bash -euo pipefail -c "$script" bash "$@"
  ' bash "$work" "$clean_root_cache" "$clean_root_suite" "$script" "$@"
}
