#!/bin/sh
# Takes the README's screenshots under a virtual X display: the splash window
# and the main window of a first start, the same window of a first start under
# a German locale, then a finished run in which two of the five samples fail
# because their copies already exist. Uses settings
# stores of its own, never the user's.
# Needs xvfb-run, ImageMagick's import and convert, xwininfo (x11-utils) and
# xdotool.
#   scripts/make-screenshots.sh [program]    (default: build/tests/bin/brindlewick)
set -eu
cd "$(dirname "$0")/.."

program=$(realpath "${1:-build/tests/bin/brindlewick}")
out=$(pwd)/docs/screenshots
# A fixed scratch folder, so that the paths in the pictures read plainly.
scratch=/tmp/brindlewick-shots
if ! mkdir "$scratch" 2>/dev/null; then
    echo "$scratch is in the way: remove it and run again." >&2
    exit 1
fi
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config" "$scratch/config-de" "$scratch/runtime" && chmod 700 "$scratch/runtime"

# The windows are waited for, not timed: a busy machine starts the program slowly.
cat > "$scratch/lib.sh" <<'INNER'
# window_of WHICH: xwininfo of the viewable window titled Brindlewick, "main"
# the main window (536 pixels wide), "other" any other (the splash, a box).
# Waits up to 30 seconds for it, then a second for it to be drawn.
window_of() {
    tries=0
    while [ $tries -lt 120 ]; do
        for id in $(xwininfo -root -tree | awk '/"Brindlewick"/ { print $1 }'); do
            info=$(xwininfo -id "$id")
            echo "$info" | grep -q "IsViewable" || continue
            w=$(echo "$info" | awk '/Width:/ { print $2 }')
            kind=other
            [ "$w" -eq 536 ] && kind=main
            if [ "$kind" = "$1" ]; then
                sleep 1
                echo "$info"
                return 0
            fi
        done
        tries=$((tries + 1))
        sleep 0.25
    done
    return 1
}
# shoot NAME WHICH: that window, cut from the screen.
shoot() {
    info=$(window_of "$2") || { echo "No window to take for $1" >&2; return 1; }
    x=$(echo "$info" | awk '/Absolute upper-left X/ { print $4 }')
    y=$(echo "$info" | awk '/Absolute upper-left Y/ { print $4 }')
    w=$(echo "$info" | awk '/Width:/ { print $2 }')
    h=$(echo "$info" | awk '/Height:/ { print $2 }')
    import -window root "$SCRATCH/screen.png"
    convert "$SCRATCH/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$OUT/$1.png"
}
INNER
cat > "$scratch/shoot.sh" <<'INNER'
#!/bin/sh
set -eu
. "$SCRATCH/lib.sh"
"$PROGRAM" &
program_pid=$!
shoot splash other
shoot main-window main
kill "$program_pid"
# A first start again, in German.
LANG=de_DE.UTF-8 LANGUAGE=de XDG_CONFIG_HOME="$SCRATCH/config-de" "$PROGRAM" &
program_pid=$!
shoot main-window-de main
kill "$program_pid"
INNER
chmod +x "$scratch/shoot.sh"

# A made-up home, so that the output folder reads like a user's desktop.
env HOME=/home/robin XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
    PROGRAM="$program" OUT="$out" SCRATCH="$scratch" \
    xvfb-run -a -s "-screen 0 1024x768x24" "$scratch/shoot.sh"
# A finished run: the samples listed, a title typed, two copies already in the
# output folder, the result box with every failure listed. The window stands
# centred on the 1024x768 screen, so its controls are clicked where they are.
samples=$(dirname "$program")/Samples
mkdir -p "$scratch/run-config" "$scratch/Edited"
cp "$samples/forest-mist.jpg" "$samples/mountain-lake.jpg" "$scratch/Edited/"
printf '[Brindlewick]\nShowAgain=1\nCombo=Title\nText2=%s/Edited/\n' "$scratch" \
    > "$scratch/run-config/Quorvant.ini"
cat > "$scratch/run.sh" <<'INNER'
#!/bin/sh
set -eu
. "$SCRATCH/lib.sh"
"$PROGRAM" &
program_pid=$!
window_of main >/dev/null
xdotool mousemove 644 321 click 1   # Load Sample/Example Files
window_of other >/dev/null
xdotool key Escape                  # no, do not open the folder
sleep 0.5
xdotool mousemove 450 420 click 1   # the value box
xdotool type --delay 20 "Harbour walk, autumn 2026"
xdotool mousemove 500 575 click 1   # Start Changing
# The result box: the viewable window titled Brindlewick that is not the main window.
shoot run-with-failures other
kill "$program_pid"
INNER
chmod +x "$scratch/run.sh"
env HOME=/home/robin XDG_CONFIG_HOME="$scratch/run-config" XDG_RUNTIME_DIR="$scratch/runtime" \
    PROGRAM="$program" OUT="$out" SCRATCH="$scratch" \
    xvfb-run -a -s "-screen 0 1024x768x24" "$scratch/run.sh"
echo "Written: $out/splash.png $out/main-window.png $out/main-window-de.png" \
    "$out/run-with-failures.png"
