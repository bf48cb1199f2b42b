#!/usr/bin/env bash
# tools/package-test.sh [--clean-system]
#
# Builds the Debian package in a Release build (build/package), checks it with lintian (no
# error may remain), installs it with apt-get, checks that the installed commands, the manual
# pages, the desktop entry and the program itself work, then removes and purges it and checks
# that nothing of it is left. Run as root (or a user with sudo) on a Debian 12 machine.
#
# By default the package is installed on this machine, which must not have it yet. With
# --clean-system it is installed instead into a fresh, minimal Debian 12 made with debootstrap
# (build/package/clean-system, removed afterwards), so that a dependency that the package
# fails to declare cannot hide behind a package this machine happens to have.
set -euo pipefail
script=$(readlink -f "$0")
cd "$(dirname "$script")/.."
build=${PAWNWISE_PACKAGE_BUILD:-build/package}

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
say() { printf '== %s\n' "$*"; }
fail() {
    printf 'package test FAILED: %s\n' "$*" >&2
    exit 1
}
apt_install() {
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null
}
installed_already() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# The process of the program started with this HOME, which no other process has.
program_pid() {
    local proc
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/exe" 2>/dev/null)" = /usr/lib/pawnwise/pawnwise ] || continue
        tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qx "HOME=$1" || continue
        echo "${proc#/proc/}"
    done
}
wait_gone() {
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

check_work=""
check_installed=0
check_pids=()
cleanup_check() {
    local pid
    for pid in "${check_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    if [ "$check_installed" = 1 ]; then
        "${sudo[@]}" dpkg --purge pawnwise >/dev/null || true
    fi
    [ -z "$check_work" ] || rm -rf "$check_work"
}

# The checks of an installed package, on this system; the package file is the argument. What
# the checks themselves need is installed only after the program has been seen to work.
check_package() {
    local deb=$1 work pid type offered command page path
    if dpkg-query -W -f='${Status}' pawnwise 2>/dev/null | grep -q 'installed'; then
        fail "pawnwise is installed already; remove it first (apt-get purge pawnwise)"
    fi
    work=$(mktemp -d /tmp/pawnwise-package-test.XXXXXX)
    check_work=$work
    trap cleanup_check EXIT

    say "apt-get install ./$(basename "$deb")"
    apt_install "$deb"
    check_installed=1
    dpkg-query -L pawnwise | sort >"$work/files"

    say "the installed commands"
    # /usr/games is on the path of every user login on Debian, though not on root's.
    case ":$PATH:" in *:/usr/games:*) ;; *) PATH="$PATH:/usr/games" ;; esac
    for command in pawnwise pawnwise-cli zugwerk-uci; do
        [ "$(command -v "$command")" = "/usr/games/$command" ] ||
            fail "$command is not /usr/games/$command but '$(command -v "$command")'"
    done
    for path in /usr/lib/pawnwise/*; do
        if [ -f "$path" ] && { [ -x "$path" ] || [[ $path == *.pge ]]; }; then
            if ldd "$path" | grep 'not found'; then
                fail "$path needs a library that the package does not depend on"
            fi
        fi
    done
    local start_fen='rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1' uci
    pawnwise --help | grep -q '^Usage: pawnwise' || fail "pawnwise --help"
    [ "$(pawnwise-cli fen "$start_fen")" = "$start_fen" ] || fail "pawnwise-cli fen"
    uci=$(printf 'uci\nisready\nquit\n' | timeout 30 zugwerk-uci) || fail "zugwerk-uci ended badly"
    grep -q '^uciok$' <<<"$uci" && grep -q '^readyok$' <<<"$uci" || fail "zugwerk-uci answered: $uci"

    say "the program starts and keeps running"
    local home="$work/home"
    mkdir -p "$home" "$work/runtime"
    chmod 700 "$work/runtime"
    local run_env=(env -i "PATH=$PATH" "HOME=$home" "XDG_RUNTIME_DIR=$work/runtime"
        QT_QPA_PLATFORM=offscreen LANG=C.UTF-8)
    "${run_env[@]}" pawnwise >"$work/program.log" 2>&1 &
    pid=$!
    check_pids+=("$pid")
    sleep 4
    kill -0 "$pid" 2>/dev/null || fail "pawnwise ended early: $(cat "$work/program.log")"
    kill "$pid"
    wait_gone "$pid" || fail "pawnwise did not end on SIGTERM"
    wait "$pid" 2>/dev/null || true

    say "tools for the other checks"
    # man-db answers man -w; gio (libglib2.0-bin) opens files as a file manager does; the
    # desktop database and the MIME types come from desktop-file-utils and shared-mime-info.
    local extras=() pkg
    for pkg in man-db desktop-file-utils appstream libglib2.0-bin shared-mime-info; do
        installed_already "$pkg" || extras+=("$pkg")
    done
    [ ${#extras[@]} -eq 0 ] || apt_install --no-install-recommends "${extras[@]}"

    say "manual pages"
    for command in pawnwise pawnwise-cli zugwerk-uci; do
        page=$(man -w "$command") || fail "no manual page for $command"
        echo "$command: $page"
    done

    say "desktop entry and AppStream metadata"
    local desktop=/usr/share/applications/pawnwise.desktop
    desktop-file-validate "$desktop"
    grep -q '^Exec=/usr/games/pawnwise %f$' "$desktop" || fail "desktop entry Exec line"
    appstreamcli validate --no-net /usr/share/metainfo/com.kelvarin.pawnwise.metainfo.xml \
        >/dev/null || fail "appstreamcli validate"
    # The desktop database offers the program for PGN files, under the old name and under the
    # one that shared-mime-info now gives them.
    for type in application/x-chess-pgn application/vnd.chess-pgn; do
        grep -q "^$type=.*pawnwise\.desktop" /usr/share/applications/mimeinfo.cache ||
            fail "mimeinfo.cache does not offer pawnwise.desktop for $type"
    done

    say "a PGN file opened through the desktop entry, as a file manager does"
    local game="$work/opened game.pgn"
    printf '%s\n' '[Event "Package test"]' '[White "A"]' '[Black "B"]' '[Result "*"]' '' \
        '1. e4 e5 2. Nf3 Nc6 *' >"$game"
    type=$(gio info -a standard::content-type "$game" | sed -n 's/^ *standard::content-type: //p')
    case "$type" in
    application/x-chess-pgn | application/vnd.chess-pgn) ;;
    *) fail "a .pgn file is of type '$type'" ;;
    esac
    # What a file manager offers for the file's type (the default one unless another chess
    # program was installed before).
    offered=$(env -i "HOME=$home" gio mime "$type")
    grep -q "$(printf '^\t')pawnwise\.desktop$" <<<"$offered" ||
        fail "gio does not offer pawnwise.desktop for $type: $offered"
    "${run_env[@]}" gio launch "$desktop" "$game" >"$work/launch.log" 2>&1 ||
        fail "gio launch: $(cat "$work/launch.log")"
    pid=""
    for _ in $(seq 50); do
        pid=$(program_pid "$home" | head -n 1)
        [ -n "$pid" ] && break
        sleep 0.1
    done
    [ -n "$pid" ] || fail "gio launch started no program"
    check_pids+=("$pid")
    sleep 4
    kill -0 "$pid" 2>/dev/null || fail "pawnwise on a .pgn file ended early"
    tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qx "$game" ||
        fail "pawnwise was not given the file: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
    # Opened again while the program runs (as the desktop entry starts it): the second start
    # hands the file over and ends, and the first one keeps running.
    "${run_env[@]}" /usr/games/pawnwise "$game" >"$work/second.log" 2>&1 &
    local second=$! status=0
    check_pids+=("$second")
    for _ in $(seq 100); do
        kill -0 "$second" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$second" 2>/dev/null && fail "a second start on a .pgn file still runs beside the first"
    wait "$second" || status=$?
    # The program ends a start that found another instance with -1.
    [ "$status" = 0 ] || [ "$status" = 255 ] ||
        fail "a second start ended with $status: $(cat "$work/second.log")"
    kill -0 "$pid" 2>/dev/null || fail "pawnwise ended when a second start handed it a file"
    kill "$pid"
    wait_gone "$pid" || fail "pawnwise did not end on SIGTERM"

    say "apt-get remove and purge"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq pawnwise >/dev/null
    check_installed=0
    # With no configuration files, removing leaves nothing for apt to purge: dpkg purges then.
    if dpkg-query -W -f='${Status}' pawnwise 2>/dev/null | grep -q 'config-files'; then
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq pawnwise >/dev/null
    fi
    "${sudo[@]}" dpkg --purge pawnwise >/dev/null 2>&1
    if dpkg-query -W -f='${Status}' pawnwise 2>/dev/null | grep -qv 'not-installed'; then
        fail "dpkg still knows pawnwise: $(dpkg-query -W -f='${Status}' pawnwise)"
    fi
    local left=()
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
    trap - EXIT
    cleanup_check
}

# Inside the clean system: only the checks.
if [ "${1:-}" = --check-package ]; then
    # debootstrap leaves no package lists behind.
    apt-get update -qq
    check_package "$2"
    say "package checks passed on the clean system"
    exit 0
fi
clean_system=0
case "${1:-}" in
"") ;;
--clean-system) clean_system=1 ;;
*) fail "usage: tools/package-test.sh [--clean-system]" ;;
esac
if [ "$clean_system" = 0 ] && dpkg-query -W -f='${Status}' pawnwise 2>/dev/null | grep -q 'installed'; then
    fail "pawnwise is installed already; remove it first (apt-get purge pawnwise)"
fi

say "packages for building and checking"
tools/install-deps.sh
# dpkg-shlibdeps (dpkg-dev) and file find the libraries that the binaries need.
extras=()
tools=(dpkg-dev file lintian)
[ "$clean_system" = 1 ] && tools+=(debootstrap)
for pkg in "${tools[@]}"; do
    installed_already "$pkg" || extras+=("$pkg")
done
if [ ${#extras[@]} -gt 0 ]; then
    "${sudo[@]}" apt-get update -qq
    apt_install --no-install-recommends "${extras[@]}"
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

if [ "$clean_system" = 0 ]; then
    check_package "$deb"
    say "package test passed: $(basename "$deb")"
    exit 0
fi

say "a clean Debian 12 (debootstrap, minbase)"
system=$(readlink -f "$build")/clean-system
mounted=()
cleanup_system() {
    local m
    for m in "${mounted[@]}"; do
        "${sudo[@]}" umount "$m" || "${sudo[@]}" umount -l "$m" || true
    done
    mounted=()
    # Never across a file system that is still mounted into it.
    if [ -d "$system" ]; then
        "${sudo[@]}" rm -rf --one-file-system "$system"
    fi
}
trap cleanup_system EXIT
cleanup_system
mirror=${PAWNWISE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
"${sudo[@]}" debootstrap --variant=minbase bookworm "$system" "$mirror" >"$build/debootstrap.log" 2>&1 ||
    fail "debootstrap failed; see $build/debootstrap.log"
"${sudo[@]}" mount -t proc proc "$system/proc"
mounted=("$system/proc" "${mounted[@]}")
"${sudo[@]}" mount --bind /dev "$system/dev"
mounted=("$system/dev" "${mounted[@]}")
"${sudo[@]}" cp /etc/resolv.conf "$system/etc/resolv.conf"
"${sudo[@]}" cp "$script" "$system/root/package-test.sh"
"${sudo[@]}" cp "$deb" "$system/root/"
"${sudo[@]}" chroot "$system" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 /bin/bash /root/package-test.sh --check-package "/root/$(basename "$deb")"
say "package test passed on a clean Debian 12: $(basename "$deb")"
