#!/bin/sh
# Builds the EXIF reader's libFuzzer target with clang (Debian packages clang
# and libclang-rt-14-dev) and runs it on the kept corpus for SECONDS (default
# 600), one job, new finds in a scratch folder. With --merge the finds worth
# keeping are merged into the corpus, minimised.
#
#   scripts/fuzz-exifread.sh [SECONDS] [--merge]
set -eu
cd "$(dirname "$0")/.."

seconds=${1:-600}
cxx=${CXX_FUZZ:-clang++-14}
out=build/fuzz
mkdir -p "$out/new"
# shellcheck disable=SC2046
"$cxx" -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -I. \
    $(pkg-config --cflags Qt6Core) \
    fuzz/exifread_fuzz.cpp tagwrite/exifread.cpp tagwrite/isoboxes.cpp \
    $(pkg-config --libs Qt6Core) -o "$out/exifread_fuzz"

"$out/exifread_fuzz" -max_total_time="$seconds" -max_len=65536 \
    -timeout=30 -rss_limit_mb=1024 -artifact_prefix="$out/" "$out/new" fuzz/corpus
if [ "${2:-}" = "--merge" ]; then
    mkdir -p "$out/merged"
    "$out/exifread_fuzz" -merge=1 "$out/merged" fuzz/corpus "$out/new"
    rm -f fuzz/corpus/*
    cp "$out/merged"/* fuzz/corpus/
fi
