#!/bin/sh
# Builds the Debian package from a configured build tree, unpacks it into a
# scratch root and checks the installed program there: its version, that it
# finds its own files beside itself, and one headless run on its samples.
# Then the rest a Debian system expects: the manual page renders cleanly and
# names every tag, the bash completion offers the labels after --tag, the
# changelog is for this version, and lintian (when present) finds no error
# or warning.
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
    usr/share/doc/brindlewick/copyright usr/share/doc/brindlewick/changelog.gz \
    usr/share/man/man1/brindlewick.1.gz usr/share/bash-completion/completions/brindlewick; do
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

# The labels as the program lists them, one a line.
"$program" --list-tags | sed 's/^  //; s/  *[A-Za-z]*$//' > "$scratch/labels"
[ "$(wc -l < "$scratch/labels")" -eq 14 ] || fail "--list-tags does not list the thirteen labels and Copyright"

# The manual page renders without a warning, and names every label and
# every option the help lists.
manual="$root/usr/share/man/man1/brindlewick.1.gz"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null) || fail "man cannot render the manual page"
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
LC_ALL=C.UTF-8 MANWIDTH=200 man -E ascii -l "$manual" 2>/dev/null > "$scratch/manual.txt"
while IFS= read -r label; do
    grep -qF "$label" "$scratch/manual.txt" || fail "the manual page lacks the label $label"
done < "$scratch/labels"
for option in $("$program" --help | grep -o -- '--[a-z-]*' | sort -u); do
    grep -q -- "$option\b" "$scratch/manual.txt" || fail "the manual page lacks $option"
done

# The completion loads in bash and completes the labels after --tag, also
# inside an opened quote.
complete_tag() {
    bash -c '
        . /usr/share/bash-completion/bash_completion
        . "$1" || exit 1
        compopt() { :; } # bash takes it only from a completion it runs itself
        COMP_WORDS=(brindlewick --tag "$2")
        COMP_LINE="brindlewick --tag $2"
        COMP_CWORD=2 COMP_POINT=${#COMP_LINE}
        _brindlewick brindlewick "$2" --tag
        printf "%s\n" "${COMPREPLY[@]}"' \
        sh "$root/usr/share/bash-completion/completions/brindlewick" "$1"
}
[ "$(complete_tag '')" = "$(cat "$scratch/labels")" ] || fail "--tag does not complete the labels: $(complete_tag '')"
[ "$(complete_tag "'Date and Time (")" = "$(grep -F 'Date and Time (' "$scratch/labels")" ] \
    || fail "--tag does not complete a quoted label: $(complete_tag "'Date and Time (")"

# The changelog's latest entry is this version.
gunzip -c "$root/usr/share/doc/brindlewick/changelog.gz" > "$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$(dpkg-deb --field "$deb" Version)" ] \
    || fail "the changelog's latest entry is not for version $(dpkg-deb --field "$deb" Version)"

if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error,warning "$deb" > "$scratch/lintian.log" 2>&1 \
        || { cat "$scratch/lintian.log" >&2; fail "lintian finds errors or warnings"; }
fi
echo "package check: $(basename "$deb") installs, finds its files, writes its samples, has its manual page, completion and changelog"
