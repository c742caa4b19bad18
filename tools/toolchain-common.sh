# Sourced by web/toolchain.sh and windows/toolchain.sh, which build SDL2 and
# libxmp for another platform from Debian's own source packages of the
# versions the native build uses, into a prefix in the user's cache folder.
# A prefix that is already complete is reused.
#
#   toolchain_begin NAME REVISION
#                           sets `prefix` to the cache folder
#                           NAME-sdlX-xmpY-REVISION (NAME carries the
#                           compiler; bump REVISION whenever the build
#                           options change); when it is complete, prints it
#                           and ends the script
#   fetch_sources           fetches both source packages into $scratch
#   toolchain_done          marks the prefix complete, prints it last
#
# Also set: sdl_version, xmp_version (Debian's), jobs, scratch (removed on
# exit), and log MESSAGE... (to standard error, as all build output goes).

sdl_version=$(dpkg-query -W -f='${Version}' libsdl2-dev)
xmp_version=$(dpkg-query -W -f='${Version}' libxmp-dev)
jobs=${RIX4_JOBS:-$(nproc)}
log() { echo "toolchain: $*" >&2; }

toolchain_begin() {
  prefix="${XDG_CACHE_HOME:-$HOME/.cache}/rix4/$1-sdl${sdl_version%%+*}-xmp${xmp_version%%-*}-$2"
  # Built in place (pkg-config files name their prefix); only the marker at
  # the end makes it count as complete.
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
  fi
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  rm -rf "$prefix"
  mkdir -p "$prefix"
}

# apt-get source needs deb-src entries. They are derived from the machine's
# own deb entries and used through a private list and state folder, so the
# system's apt configuration is never changed.
fetch_sources() {
  local apt_dir="$scratch/apt"
  mkdir -p "$apt_dir/lists/partial"
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      # deb822 stanzas: one deb-src line per URI and suite.
      awk '
        function flush() {
          if (types ~ /(^| )deb( |$)/ && uris != "") {
            n = split(uris, u, " "); m = split(suites, s, " ")
            opt = signed != "" ? "[signed-by=" signed "] " : ""
            for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
              print "deb-src " opt u[i] " " s[j] " " comps
          }
          types = uris = suites = comps = signed = ""
        }
        /^[ \t]*$/ { flush(); next }
        /^#/ { next }
        { key = $1; sub(/:$/, "", key); $1 = ""; sub(/^ /, "")
          if (key == "Types") types = $0; else if (key == "URIs") uris = $0
          else if (key == "Suites") suites = $0; else if (key == "Components") comps = $0
          else if (key == "Signed-By") signed = $0 }
        END { flush() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      sed -n 's/^[ \t]*deb[ \t]\+/deb-src /p' "$f"
    done
  } | sort -u >"$apt_dir/sources.list"
  [ -s "$apt_dir/sources.list" ] || { log "no apt sources found to derive deb-src entries from"; exit 1; }

  local apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
                  -o "Dir::State::Lists=$apt_dir/lists" -o "APT::Sandbox::User=root" -qq)
  log "fetching the source indices"
  apt-get "${apt_opts[@]}" update >&2
  log "fetching libsdl2 $sdl_version and libxmp $xmp_version"
  (cd "$scratch" && apt-get "${apt_opts[@]}" source --only-source "libsdl2=$sdl_version" "libxmp=$xmp_version" >&2)
}

toolchain_done() {
  touch "$prefix/.complete"
  echo "$prefix"
}
