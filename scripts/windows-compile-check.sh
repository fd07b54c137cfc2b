#!/bin/sh
# Compiles every program source as Windows code, syntax only, with MinGW-w64
# against the Qt 6 headers of this machine: the *_win.cpp files, which no
# Linux build compiles, and every portable source with its Windows branches.
# Fails on any error or warning in our files and names each file that failed
# with the compiler's message. Tests and the *_unix/*_posix/*_mac sources are
# left out.
#
#   windows-compile-check.sh [--qt-headers DIR] [--uic PROGRAM] [-DNAME=VALUE]...
#
# The compiler is x86_64-w64-mingw32-g++-posix unless MINGW_CXX names another.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
cxx=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
qt=/usr/include/x86_64-linux-gnu/qt6
uic=/usr/lib/qt6/libexec/uic
defines=""
while [ $# -gt 0 ]; do
    case "$1" in
    --qt-headers) qt=$2; shift 2 ;;
    --uic) uic=$2; shift 2 ;;
    -D*) defines="$defines $1"; shift ;;
    *) echo "windows-compile-check: unknown argument $1" >&2; exit 2 ;;
    esac
done

if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "windows-compile-check: $cxx is missing (Debian: g++-mingw-w64-x86-64-posix)" >&2
    exit 1
fi
if [ ! -f "$qt/QtCore/qglobal.h" ]; then
    echo "windows-compile-check: no Qt 6 headers in $qt (Debian: qt6-base-dev)" >&2
    exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The windows' layouts, as AUTOUIC makes them for the build.
for form in "$root"/forms/*.ui; do
    name=$(basename "$form" .ui)
    if ! "$uic" -o "$scratch/ui_$name.h" "$form" 2>"$scratch/uic.txt"; then
        echo "FAILED: uic $form" >&2
        cat "$scratch/uic.txt" >&2
        exit 1
    fi
done

# Qt's headers are system headers, as in the build: what the Linux Qt
# configuration makes them say to a Windows compiler (such as "redeclared
# without dllimport attribute") is Qt's, not ours. Our sources, our headers
# and the generated layouts get every warning. The defines are those that Qt
# sets for programs built with MinGW.
set -- -fsyntax-only -std=c++17 -Wall -Wextra \
    -I"$root" -I"$scratch" \
    -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtGui" \
    -isystem "$qt/QtWidgets" \
    -DUNICODE -D_UNICODE -DWIN32 -DMINGW_HAS_SECURE_API=1 \
    -DQT_CORE_LIB -DQT_GUI_LIB -DQT_WIDGETS_LIB

# Every program source of every layer's folder (cmake/Layers.cmake), found
# anew on each run; only other platforms' own files and the tests are left out.
folders=$(sed -n 's/^bw_layer([^ ]* *\([^ )]*\).*/\1/p' "$root/cmake/Layers.cmake")
# shellcheck disable=SC2086
find $(for folder in $folders; do printf '%s/%s ' "$root" "$folder"; done) \
    -name tests -prune -o -type f -name '*.cpp' \
    ! -name '*_unix.cpp' ! -name '*_posix.cpp' ! -name '*_mac.cpp' -print |
    LC_ALL=C sort >"$scratch/sources.txt"
total=$(wc -l <"$scratch/sources.txt")
if [ "$total" -eq 0 ]; then
    echo "windows-compile-check: no sources found under $root" >&2
    exit 1
fi

# One compiler a core; each file's output kept under its number in the list.
# shellcheck disable=SC2086
printf '%s\n' "$@" $defines >"$scratch/flags"
export cxx scratch
n=0
while IFS= read -r source; do
    n=$((n + 1))
    printf '%s\0%s\0' "$n" "$source"
done <"$scratch/sources.txt" |
    xargs -0 -n 2 -P "$(nproc)" sh -c '
        n=$1 source=$2
        set --
        while IFS= read -r flag; do set -- "$@" "$flag"; done <"$scratch/flags"
        "$cxx" "$@" "$source" >"$scratch/$n.out" 2>&1 || echo "(the compiler failed)" >>"$scratch/$n.out"
    ' sh

failed=0
n=0
while IFS= read -r source; do
    n=$((n + 1))
    relative=${source#"$root"/}
    if [ ! -s "$scratch/$n.out" ]; then
        echo "ok      $relative"
    else
        failed=$((failed + 1))
        echo "FAILED: $relative"
        sed 's/^/    /' "$scratch/$n.out"
    fi
done <"$scratch/sources.txt"

echo "Windows compile check: $total sources, $failed failed"
[ "$failed" -eq 0 ]
