#!/bin/sh
# Takes the README's screenshots of a first start under a virtual X display:
# the splash window, then the main window once the splash has gone. Uses an
# empty settings store of its own, never the user's.
# Needs xvfb-run, ImageMagick's import and convert, and xwininfo (x11-utils).
#   scripts/make-screenshots.sh [program]    (default: build/tests/bin/brindlewick)
set -eu
cd "$(dirname "$0")/.."

program=$(realpath "${1:-build/tests/bin/brindlewick}")
out=$(pwd)/docs/screenshots
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config" "$scratch/runtime" && chmod 700 "$scratch/runtime"

cat > "$scratch/shoot.sh" <<'INNER'
#!/bin/sh
set -eu
# shoot NAME: the one viewable window titled Brindlewick, cut from the screen.
shoot() {
    for id in $(xwininfo -root -tree | awk '/"Brindlewick"/ { print $1 }'); do
        info=$(xwininfo -id "$id")
        echo "$info" | grep -q "IsViewable" || continue
        x=$(echo "$info" | awk '/Absolute upper-left X/ { print $4 }')
        y=$(echo "$info" | awk '/Absolute upper-left Y/ { print $4 }')
        w=$(echo "$info" | awk '/Width:/ { print $2 }')
        h=$(echo "$info" | awk '/Height:/ { print $2 }')
        import -window root "$SCRATCH/screen.png"
        convert "$SCRATCH/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$OUT/$1.png"
        return 0
    done
    echo "No window to take for $1" >&2
    return 1
}
"$PROGRAM" &
program_pid=$!
sleep 1.5
shoot splash
sleep 4
shoot main-window
kill "$program_pid"
INNER
chmod +x "$scratch/shoot.sh"

# A made-up home, so that the output folder reads like a user's desktop.
env HOME=/home/robin XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
    PROGRAM="$program" OUT="$out" SCRATCH="$scratch" \
    xvfb-run -a -s "-screen 0 1024x768x24" "$scratch/shoot.sh"
echo "Written: $out/splash.png $out/main-window.png"
