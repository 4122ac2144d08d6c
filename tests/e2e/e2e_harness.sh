# The end-to-end tests' harness, sourced by each of them with their
# arguments: the virtual X server, the game's working and home folders, the
# game started and awaited, and its window's pixels looked at. See
# play_a_level.sh for the arguments.

set -uo pipefail

if [ $# -lt 5 ]; then
    echo "usage: $0 QUANDREL WINDOW_PIXELS FONT DATA_FOLDER SOUNDS" >&2
    exit 2
fi
data_folder=$4

# How long one step may take before the run counts as hung, in seconds.
STEP_DEADLINE=15
# Pause between two looks at the screen, in seconds.
POLL_INTERVAL=0.05

# The game's colours as the window shows them.
WHITE=ffffff
BLACK=000000
RED=ff0000
GREY=969696
LIGHT_GREY=c8c8c8
GOLD=f0be14
HINT_GREY=6e6e6e
HINT_MARK=eb6e00
CREAM=fcf8e8
# The centre of the rightmost star of a win, at the result screen's foot.
RESULT_STAR=786,580
PANEL_FRAME=3c3c3c

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The game runs in its own working folder, so relative paths would miss.
quandrel=$(realpath -e -- "$1") || fail "no game executable at $1"
window_pixels=$(realpath -e -- "$2") || fail "no pixel reader at $2"
font=$(realpath -e -- "$3") || fail "no font at $3"
sounds=$(realpath -e -- "$5") || fail "no sounds at $5"
# The pixel reader renders the texts it looks for in the game's font.
export QUANDREL_FONT=$font
# A hint may take longer than its second on a loaded machine or under the
# sanitizers; with time to spare it is the same hint as on a fast one.
export QUANDREL_HINT_MILLISECONDS=20000
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/install-deps installs it)"
done
[ -x "$quandrel" ] || fail "no game executable at $quandrel"
[ -x "$window_pixels" ] || fail "no pixel reader at $window_pixels"
[ -r "$font" ] || fail "no font at $font"
# The game prefers its installed data over the working folder, so an
# installed copy would be played instead of this test's levels.
if [ -e "$data_folder/levels" ]; then
    fail "$data_folder/levels exists: the game would load the installed levels instead of this test's;" \
        "remove the installed data folder to run this test"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quandrel-e2e-XXXXXX") || fail "cannot make a temporary folder"
xvfb_pid=""
game_pid=""

stop() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    return 0
}

show_logs() {
    local log
    for log in "$scratch"/*.out "$scratch"/*.err "$scratch"/xvfb.log; do
        [ -s "$log" ] || continue
        echo "---- ${log##*/}" >&2
        cat "$log" >&2
    done
}

finish() {
    local status=$?
    [ "$status" -eq 0 ] || show_logs
    stop "$game_pid"
    stop "$xvfb_pid"
    rm -rf "$scratch"
    exit "$status"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

# ---- The X server, on whichever display number is free: Xvfb writes the
# number it took once it accepts connections. Without -noreset it would reset
# whenever its last client leaves (a poll of xdotool before the game has
# connected, or the first game's end), and a game connecting meanwhile would
# find no display.
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
deadline=$((SECONDS + STEP_DEADLINE))
until grep -q '^[0-9][0-9]*$' "$scratch/display" 2>/dev/null; do
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start"
    [ "$SECONDS" -lt "$deadline" ] || fail "Xvfb did not report its display"
    sleep "$POLL_INTERVAL"
done
export DISPLAY=":$(head -n 1 "$scratch/display")"
# Nothing of the caller's X session or of the headless unit tests may leak in.
unset XAUTHORITY SDL_VIDEODRIVER SDL_VIDEO_CENTERED
# In the sanitizer build, what libX11 itself never frees is not the game's
# leak; elsewhere this setting is not read.
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan_suppressions.txt:print_suppressions=0"

# ---- The game's world: a working folder with the levels and the font, and
# an empty home folder for the progress file; each script writes its levels.
work=$scratch/work
home=$scratch/home
mkdir -p "$work/levels" "$home" || fail "cannot fill $scratch"
ln -s "$font" "$work/font.ttf"
ln -s "$sounds" "$work/sounds"

# start_game RUN [ARGUMENT...]: the game, with its arguments, until its
# window shows.
start_game() {
    local run=$1
    shift
    game_pid=""
    (cd "$work" && HOME=$home SDL_AUDIODRIVER=dummy exec "$quandrel" "$@" >"$scratch/$run.out" 2>"$scratch/$run.err") &
    game_pid=$!
    window=""
    local deadline=$((SECONDS + STEP_DEADLINE))
    while :; do
        window=$(xdotool search --onlyvisible --name '^Quandrel$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        kill -0 "$game_pid" 2>/dev/null || fail "$run: the game ended before its window appeared"
        [ "$SECONDS" -lt "$deadline" ] || fail "$run: no window named Quandrel appeared"
        sleep "$POLL_INTERVAL"
    done
}

# The game ends by itself; its exit status is kept in game_status.
wait_for_exit() {
    local run=$1
    local deadline=$((SECONDS + STEP_DEADLINE))
    while kill -0 "$game_pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$run: the game did not end"
        sleep "$POLL_INTERVAL"
    done
    wait "$game_pid"
    game_status=$?
    game_pid=""
    # The server may list the window for a moment after its client has gone;
    # the next run must not take it for its own.
    until [ -z "$(xdotool search --onlyvisible --name '^Quandrel$' 2>/dev/null)" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$run: the game's window outlived it"
        sleep "$POLL_INTERVAL"
    done
}

# Checks the screen against expectations, all read from one image:
#   X,Y=RRGGBB         the pixel has that colour
#   X0,Y0:X1,Y1=N      the rectangle holds exactly N dark pixels
#   X0,Y0:X1,Y1>N      the rectangle holds more than N dark pixels
#   size=WxH           the window's size
#   text:X,Y,POINTS,ANCHOR:TEXT=yes   the text is written there (see window_pixels)
# Sets mismatches to a description of what differed.
screen_shows() {
    local wanted query expected actual
    local -a queries=()
    for wanted in "$@"; do
        queries+=("${wanted%%[=>]*}")
    done
    local answers
    if ! answers=$("$window_pixels" "$window" "${queries[@]}" 2>&1); then
        mismatches="window_pixels failed: $answers"
        return 1
    fi
    local -a lines
    mapfile -t lines <<<"$answers"
    mismatches=""
    local i=0
    for wanted in "$@"; do
        query=${wanted%%[=>]*}
        expected=${wanted#"$query"}
        actual=${lines[$i]#"$query "}
        i=$((i + 1))
        case $expected in
        =*) [ "$actual" = "${expected#=}" ] && continue ;;
        \>*) [ "$actual" -gt "${expected#>}" ] 2>/dev/null && continue ;;
        esac
        case $expected in
        =*) expected=${expected#=} ;;
        \>*) expected="more than ${expected#>}" ;;
        esac
        mismatches+=" $query is $actual, wanted $expected;"
    done
    [ -z "$mismatches" ]
}

# Waits until the screen shows every expectation at once.
wait_for_screen() {
    local what=$1
    shift
    local deadline=$((SECONDS + STEP_DEADLINE))
    until screen_shows "$@"; do
        kill -0 "$game_pid" 2>/dev/null || fail "$what: the game ended; last look:$mismatches"
        [ "$SECONDS" -lt "$deadline" ] || fail "$what: not shown in ${STEP_DEADLINE}s; last look:$mismatches"
        sleep "$POLL_INTERVAL"
    done
}

move_to() { xdotool mousemove --window "$window" "$1" "$2" || fail "xdotool cannot move the mouse"; }
click_left() { xdotool click 1 || fail "xdotool cannot click"; }
press() { xdotool key "$1" || fail "xdotool cannot press $1"; }

# The file must hold exactly the expected bytes, the last line end included.
expect_file() {
    local what=$1 file=$2 expected=$3
    [ -f "$file" ] || fail "$what: $file was not written"
    local differences
    differences=$(diff -u --label wanted --label got <(printf '%s' "$expected") "$file") ||
        fail "$what differs:"$'\n'"$differences"
}

