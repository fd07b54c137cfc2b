#!/bin/sh
# Builds the Debian package from a configured build tree, unpacks it into a
# scratch root and checks the installed program there: its version, that it
# finds its own files beside itself, and one headless run on its samples.
#   scripts/package-check.sh BUILD_DIR
set -eu
build=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/brindlewick_*.deb)
dpkg-deb --field "$deb" Depends | grep -q libimage-exiftool-perl
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/bin/brindlewick"

fail() { echo "package check: $*" >&2; exit 1; }

for file in usr/lib/brindlewick/brindlewick usr/lib/brindlewick/HAND-M.CUR \
    usr/share/applications/org.brindlewick.Brindlewick.desktop \
    usr/share/metainfo/org.brindlewick.Brindlewick.metainfo.xml \
    usr/share/icons/hicolor/256x256/apps/org.brindlewick.Brindlewick.png \
    usr/share/doc/brindlewick/copyright; do
    [ -e "$root/$file" ] || fail "the package lacks /$file"
done
ls "$root"/usr/lib/brindlewick/Splash/* >/dev/null || fail "the package has no splash picture"

"$program" --version | grep -q "^brindlewick [0-9]" || fail "--version says nothing useful"

# The window finds its samples, splash picture and pointer beside itself.
mkdir -p "$scratch/config"
printf '[Brindlewick]\nShowAgain=1\n' > "$scratch/config/Quorvant.ini"
report=$(XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=offscreen "$program" --self-test 2>/dev/null)
echo "$report" | grep -q "^Program folder: $root/usr/lib/brindlewick$" || fail "wrong program folder: $report"
echo "$report" | grep -q "^Sample files: [1-9]" || fail "no samples found: $report"
echo "$report" | grep -q "^Splash picture: $root/usr/lib/brindlewick/Splash/" || fail "no splash: $report"
echo "$report" | grep -q "^Hand pointer: $root/usr/lib/brindlewick/HAND-M.CUR$" || fail "no pointer: $report"

samples="$root/usr/lib/brindlewick/Samples"
before=$(cd "$samples" && md5sum ./*)
"$program" --tag Title --value "Packaged" --output "$scratch/out" "$samples" 2>"$scratch/run.log" \
    || { cat "$scratch/run.log" >&2; fail "the headless run failed"; }
[ "$(ls "$scratch/out" | wc -l)" -eq "$(ls "$samples" | wc -l)" ] || fail "not every sample was written"
[ "$(cd "$samples" && md5sum ./*)" = "$before" ] || fail "a sample file was changed"
for copy in "$scratch"/out/*; do
    [ "$(exiftool -s3 -XPTitle "$copy")" = "Packaged" ] || fail "$copy lacks the title"
done
echo "package check: $(basename "$deb") installs, finds its files and writes its samples"
