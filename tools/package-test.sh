#!/usr/bin/env bash
# Builds the Debian package in a Release build (build/package), checks it with lintian (no
# error may remain), installs it with apt-get, checks that the installed commands, the manual
# pages, the desktop entry and the program itself work, then removes and purges it and checks
# that nothing of it is left. Run as root (or a user with sudo) on a Debian 12 machine where
# the package is not installed yet; it installs and removes the package system-wide.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${PAWNWISE_PACKAGE_BUILD:-build/package}

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
say() { printf '== %s\n' "$*"; }
fail() {
    printf 'package test FAILED: %s\n' "$*" >&2
    exit 1
}

if dpkg-query -W -f='${Status}' pawnwise 2>/dev/null | grep -q 'installed'; then
    fail "pawnwise is installed already; remove it first (apt-get purge pawnwise)"
fi

say "packages for building and checking"
tools/install-deps.sh
# dpkg-shlibdeps (dpkg-dev) and file find the libraries the binaries need; man-db answers
# man -w; gio (libglib2.0-bin) opens files as a file manager does.
extras=()
for pkg in dpkg-dev file lintian appstream man-db libglib2.0-bin shared-mime-info; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
        extras+=("$pkg")
done
if [ ${#extras[@]} -gt 0 ]; then
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends "${extras[@]}"
fi

say "Release build with Debian's build flags"
# The hardening flags of a Debian package build (stack protector, fortified functions, RELRO).
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAWNWISE_BENCH=OFF >/dev/null
cmake --build "$build"

say "cpack -G DEB"
rm -f "$build"/pawnwise_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/pawnwise_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: ${debs[*]}"
deb=$(readlink -f "${debs[0]}")
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

say "lintian"
# Errors fail the test; warnings are shown. The images of the program folder are read from
# there at run time (a pedantic tag only).
status=0
report=$(lintian --fail-on error --pedantic --suppress-tags image-file-in-usr-lib "$deb" 2>&1) ||
    status=$?
grep -v '^running with root privileges' <<<"$report" || true
[ "$status" = 0 ] || fail "lintian reports errors"

work=$(mktemp -d /tmp/pawnwise-package-test.XXXXXX)
installed=0
program_pids=()
cleanup() {
    local pid
    for pid in "${program_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    if [ "$installed" = 1 ]; then
        "${sudo[@]}" dpkg --purge pawnwise >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

say "apt-get install ./$(basename "$deb")"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
installed=1
dpkg-query -L pawnwise | sort >"$work/files"

say "the installed commands"
# /usr/games is on the path of every user login on Debian, though not on root's.
case ":$PATH:" in *:/usr/games:*) ;; *) PATH="$PATH:/usr/games" ;; esac
for command in pawnwise pawnwise-cli zugwerk-uci; do
    [ "$(command -v "$command")" = "/usr/games/$command" ] ||
        fail "$command is not /usr/games/$command but '$(command -v "$command")'"
    page=$(man -w "$command") || fail "no manual page for $command"
    echo "$command: $page"
done
start_fen='rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'
pawnwise --help | grep -q '^Usage: pawnwise' || fail "pawnwise --help"
[ "$(pawnwise-cli fen "$start_fen")" = "$start_fen" ] || fail "pawnwise-cli fen"
uci=$(printf 'uci\nisready\nquit\n' | timeout 30 zugwerk-uci) || fail "zugwerk-uci ended badly"
grep -q '^uciok$' <<<"$uci" && grep -q '^readyok$' <<<"$uci" || fail "zugwerk-uci answered: $uci"

say "desktop entry and AppStream metadata"
desktop=/usr/share/applications/pawnwise.desktop
desktop-file-validate "$desktop"
grep -q '^Exec=/usr/games/pawnwise %f$' "$desktop" || fail "desktop entry Exec line"
appstreamcli validate --no-net /usr/share/metainfo/com.kelvarin.pawnwise.metainfo.xml >/dev/null ||
    fail "appstreamcli validate"
# The desktop database (a trigger of desktop-file-utils) offers the program for PGN files,
# under the old name and under the one that shared-mime-info now gives them.
for type in application/x-chess-pgn application/vnd.chess-pgn; do
    grep -q "^$type=.*pawnwise\.desktop" /usr/share/applications/mimeinfo.cache ||
        fail "mimeinfo.cache does not offer pawnwise.desktop for $type"
done

say "the program starts, also on a PGN file opened through its desktop entry"
home="$work/home"
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
cat >"$work/opened game.pgn" <<'EOF'
[Event "Package test"]
[White "A"]
[Black "B"]
[Result "*"]

1. e4 e5 2. Nf3 Nc6 *
EOF
type=$(gio info -a standard::content-type "$work/opened game.pgn" | sed -n 's/^ *standard::content-type: //p')
case "$type" in
application/x-chess-pgn | application/vnd.chess-pgn) ;;
*) fail "a .pgn file is of type '$type'" ;;
esac
# What a file manager offers for the file's type (the default one unless another chess
# program was installed before).
offered=$(env -i "HOME=$home" gio mime "$type")
grep -q "$(printf '^\t')pawnwise\.desktop$" <<<"$offered" ||
    fail "gio does not offer pawnwise.desktop for $type: $offered"
run_env=(env -i "PATH=$PATH" "HOME=$home" "XDG_RUNTIME_DIR=$work/runtime" QT_QPA_PLATFORM=offscreen
    "LANG=C.UTF-8")
# Finds the program's process by the folder of this test, which no other process names.
program_pid() {
    local proc
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/exe" 2>/dev/null)" = /usr/lib/pawnwise/pawnwise ] || continue
        tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qx "HOME=$home" || continue
        echo "${proc#/proc/}"
    done
}
wait_gone() {
    local pid=$1 i
    for i in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# Started on its own: it still runs after a few seconds, and ends when asked to.
"${run_env[@]}" pawnwise >"$work/program.log" 2>&1 &
pid=$!
program_pids+=("$pid")
sleep 4
kill -0 "$pid" 2>/dev/null || fail "pawnwise ended early: $(cat "$work/program.log")"
kill "$pid"
wait_gone "$pid" || fail "pawnwise did not end on SIGTERM"
wait "$pid" 2>/dev/null || true

# Opened through the desktop entry as a file manager does: the program runs with the file.
"${run_env[@]}" gio launch "$desktop" "$work/opened game.pgn" >"$work/launch.log" 2>&1 ||
    fail "gio launch: $(cat "$work/launch.log")"
pid=""
for i in $(seq 50); do
    pid=$(program_pid | head -n 1)
    [ -n "$pid" ] && break
    sleep 0.1
done
[ -n "$pid" ] || fail "gio launch started no program"
program_pids+=("$pid")
sleep 4
kill -0 "$pid" 2>/dev/null || fail "pawnwise on a .pgn file ended early"
tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qx "$work/opened game.pgn" ||
    fail "pawnwise was not given the file: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
kill "$pid"
wait_gone "$pid" || fail "pawnwise did not end on SIGTERM"

say "apt-get remove and purge"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq pawnwise >/dev/null
installed=0
# With no configuration files, removing leaves nothing for apt to purge: dpkg purges then.
if dpkg-query -W -f='${Status}' pawnwise 2>/dev/null | grep -q 'config-files'; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq pawnwise >/dev/null
fi
"${sudo[@]}" dpkg --purge pawnwise >/dev/null
if dpkg-query -W -f='${Status}' pawnwise 2>/dev/null | grep -qv 'not-installed'; then
    fail "dpkg still knows pawnwise: $(dpkg-query -W -f='${Status}' pawnwise)"
fi
left=()
while read -r path; do
    [ "$path" = /. ] && continue
    [ -e "$path" ] || [ -L "$path" ] || continue
    # Directories that other packages share (/usr, /usr/share/man/man1, ...) stay.
    if [ -d "$path" ] && ! [ -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then
        continue
    fi
    left+=("$path")
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "left behind: ${left[*]}"
if grep -q 'pawnwise\.desktop' /usr/share/applications/mimeinfo.cache 2>/dev/null; then
    fail "mimeinfo.cache still names pawnwise.desktop"
fi
say "package test passed: $(basename "$deb")"
