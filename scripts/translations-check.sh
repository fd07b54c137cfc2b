#!/bin/sh
# Fails when a catalog is out of step with the sources or incomplete: lupdate,
# run as the update_translations target runs it but into a copy, must change
# nothing (no text missing, none left over), and no message may be
# unfinished or have an empty translation or plural form.
#   LUPDATE_OPTIONS="..." scripts/translations-check.sh LUPDATE SOURCES.lst TS...
set -eu
lupdate=$1
sources=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
for ts in "$@"; do
    copy="$scratch/$(basename "$ts")"
    cp "$ts" "$copy"
    # shellcheck disable=SC2086
    "$lupdate" -silent $LUPDATE_OPTIONS "@$sources" -ts "$copy"
    if ! diff -u "$ts" "$copy"; then
        echo "$ts is out of step with the sources: build the update_translations target" \
            "and translate what it adds." >&2
        status=1
    fi
    if grep -n -e 'type="unfinished"' -e 'type="vanished"' -e 'type="obsolete"' \
        -e '<translation></translation>' -e '<numerusform></numerusform>' \
        -e '<translation/>' -e '<numerusform/>' "$ts"; then
        echo "$ts has unfinished or empty translations (above)." >&2
        status=1
    fi
done
exit $status
