# Sourced by the scripts that need a fresh Debian root: the package test,
# which installs the package into one, and bench/readme_figures.sh, which
# asks apt what each package list costs there. A pristine minbase root is
# made once with debootstrap and cached as a tarball in
# ${XDG_CACHE_HOME:-~/.cache}/rix4/.

# The host's own apt sources give the mirror and suite; nothing is named here.
host_mirror() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || return 1
  {
    cat /etc/apt/sources.list 2>/dev/null | awk -v c="$codename" '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i ~ /:\/\//) { if ($(i + 1) == c) print $i; break } }'
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk -v c="$codename" 'BEGIN { RS = ""; FS = "\n" }
        { uris = ""; suites = ""; types = ""
          for (i = 1; i <= NF; i++) {
            if ($i ~ /^URIs:/) uris = substr($i, 6)
            if ($i ~ /^Suites:/) suites = " " substr($i, 8) " "
            if ($i ~ /^Types:/) types = " " substr($i, 7) " "
          }
          if (types ~ / deb / && suites ~ (" " c " ")) { split(uris, u, " "); print u[1] } }' "$f"
    done
  } | sed -n '1{p;q}' | grep . && echo "$codename"
}

# unpack_debian_root ROOT WORK: a fresh minbase root in ROOT, with the host's
# apt sources and name service so that apt finds packages there; WORK holds
# what making the cached root leaves. Says why on standard output and
# returns 1 when it cannot (not root, no debootstrap, no mirror).
unpack_debian_root() {
  local root=$1 work=$2
  [ "$(id -u)" = 0 ] || { echo "not root"; return 1; }
  command -v debootstrap >/dev/null 2>&1 || { echo "debootstrap is not installed"; return 1; }
  local found mirror codename
  found=$(host_mirror) || { echo "no Debian mirror in the host's apt sources"; return 1; }
  mirror=$(sed -n 1p <<<"$found") codename=$(sed -n 2p <<<"$found")
  local cache="${XDG_CACHE_HOME:-$HOME/.cache}/rix4"
  local tarball="$cache/debian-$codename-minbase-$(dpkg --print-architecture).tar.gz"
  if [ ! -s "$tarball" ]; then
    mkdir -p "$cache" || { echo "cannot create $cache"; return 1; }
    echo "making a Debian $codename minbase root from $mirror (cached in $tarball)"
    if ! debootstrap --variant=minbase "$codename" "$work/pristine" "$mirror" >"$work/debootstrap.log" 2>&1; then
      echo "debootstrap failed: $(tail -3 "$work/debootstrap.log")"
      return 1
    fi
    tar -C "$work/pristine" -czf "$tarball.partial" . && mv "$tarball.partial" "$tarball" || { echo "cannot cache the root"; return 1; }
    rm -rf "$work/pristine"
  fi
  mkdir -p "$root" && tar -C "$root" -xzf "$tarball" || { echo "cannot unpack $tarball"; return 1; }
  rm -f "$root/etc/apt/sources.list" "$root"/etc/apt/sources.list.d/*
  [ -s /etc/apt/sources.list ] && cp /etc/apt/sources.list "$root/etc/apt/"
  for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && cp "$f" "$root/etc/apt/sources.list.d/"
  done
  cp -L /etc/resolv.conf "$root/etc/" 2>/dev/null
  return 0
}
