#!/usr/bin/env bash
# Makes a level from nothing in the real game's editor, in a virtual X
# server, as a player would: the editor opened from the menu, a house drawn
# with the mouse and closed on its first point, played for a test and back,
# saved once its perfect solution is found, and its share code shown. The
# menu then has "My levels", whose level is played and won perfectly; the
# progress file keeps the result. A second run plays the share code
# (--play), then the editor reads it pasted from the clipboard, and a
# mistyped code is refused before any window opens.
#
# Usage: make_a_level.sh QUANDREL WINDOW_PIXELS FONT DATA_FOLDER SOUNDS CLIPBOARD_OWNER
# (as play_a_level.sh; CLIPBOARD_OWNER holds a text in the X clipboard)

source "$(dirname "$0")/e2e_harness.sh" "$@"
clipboard_owner=$(realpath -e -- "${6:-}") || fail "no clipboard owner at ${6:-}"
owner_pid=""

printf '1 1 2\n4\n200 100   400 100\n400 300   200 300\n' >"$work/levels/01-square"
own=$home/.local/share/quandrel
# The house, in window pixels: a square roof-less box and its ridge, with
# the window's middle column as its mirror axis.
HOUSE="300,200 500,200 500,350 400,430 300,350"
house_outline() { echo 400,200=$BLACK 300,275=$BLACK 500,275=$BLACK 350,390=$BLACK 405,305=$WHITE; }
small_text() { echo "text:$1,$2,20,c:$3=yes"; }

start_game first
press Escape
press Escape
wait_for_screen "the menu" 75,180=$GREY "text:66,0,40,l:Default level pack=yes"

# ---- The editor, from the menu's key.
press n
wait_for_screen "the editor on a new level" "text:790,10,20,r:Level editor: new level=yes"
for point in $HOUSE; do
    move_to "${point%,*}" "${point#*,}"
    click_left
done
# Closed on its first point, a little off: it snaps there.
move_to 303 198
click_left
wait_for_screen "the house drawn and closed" $(house_outline)

# A test play shows it on the board, and Escape comes back.
press t
wait_for_screen "the house played for a test" "text:795,8,20,r:Test play, level 1 of 1=yes" $(house_outline)
press Escape
wait_for_screen "back in the editor" "text:790,10,20,r:Level editor: new level=yes" $(house_outline)

# Saved once the proof is done.
press s
deadline=$((SECONDS + STEP_DEADLINE))
until [ -f "$own/levels/level-001" ]; do
    kill -0 "$game_pid" 2>/dev/null || fail "save: the game ended"
    [ "$SECONDS" -lt "$deadline" ] || fail "save: no level written to $own/levels"
    sleep "$POLL_INTERVAL"
done
expect_file "the saved level" "$own/levels/level-001" "1 1 2
5  200 100  400 100  400 250  300 330  200 250
"
# The share code, shown and printed.
press e
wait_for_screen "the share panel" "text:400,162,20,c:The level's share code=yes"
code=$(sed -n 's/^share code: //p' "$scratch/first.out")
case $code in
Q1-?*) ;;
*) fail "no share code printed: $(cat "$scratch/first.out")" ;;
esac
[ "${#code}" -le 60 ] || fail "the house's code takes ${#code} characters: $code"
press Escape
press Escape

# ---- "My levels", after the shipped pack, its level played and won.
wait_for_screen "the menu on My levels" "text:66,0,40,l:My levels=yes"
move_to 150 150
click_left
wait_for_screen "the house on the board" "text:795,8,20,r:My levels, level 1 of 1=yes" $(house_outline)
move_to 400 130
click_left
move_to 400 470
click_left
wait_for_screen "the house's result" $RESULT_STAR=$GOLD
press Return
wait_for_screen "the menu" "text:66,0,40,l:My levels=yes"
press Escape
wait_for_exit first
[ "$game_status" -eq 0 ] || fail "first run: exit status $game_status, wanted 0"
grep -qx '.*My levels\[6\]' "$home/.quandrel" || fail "the progress file has no perfect My levels: $(cat "$home/.quandrel")"
# Nothing is left to recover: the work is in its level.
[ ! -e "$own/editing" ] || fail "the work in progress outlived its save"

# ---- Second run: the code's level played at the start.
start_game second --play "$code"
wait_for_screen "the shared level" "text:795,8,20,r:Shared level, level 1 of 1=yes" $(house_outline)
press Escape
wait_for_screen "the menu" 75,180=$GREY
# The code copied elsewhere, pasted into a new level's editor.
"$clipboard_owner" "$code" >"$scratch/owner.out" 2>&1 &
owner_pid=$!
deadline=$((SECONDS + STEP_DEADLINE))
until grep -q ready "$scratch/owner.out"; do
    kill -0 "$owner_pid" 2>/dev/null || fail "the clipboard owner ended: $(cat "$scratch/owner.out")"
    [ "$SECONDS" -lt "$deadline" ] || fail "the clipboard owner did not start"
    sleep "$POLL_INTERVAL"
done
press n
wait_for_screen "the editor" "text:790,10,20,r:Level editor: new level=yes"
press ctrl+v
wait_for_screen "the code pasted" "text:400,162,20,c:Type or paste a level's share code=yes"
press Return
wait_for_screen "the pasted code's level in the editor" $(house_outline)
kill "$owner_pid" 2>/dev/null
wait "$owner_pid" 2>/dev/null
press Escape
wait_for_screen "the menu" 75,180=$GREY
press Escape
wait_for_exit second

# ---- A mistyped code: named, and nothing else happens.
last=${code: -1}
[ "$last" = x ] && typo=y || typo=x
if (cd "$work" && HOME=$home SDL_AUDIODRIVER=dummy "$quandrel" --play "${code%?}$typo" >"$scratch/third.out" 2>"$scratch/third.err"); then
    fail "a mistyped code was played"
fi
grep -q 'the code cannot be played' "$scratch/third.err" || fail "a mistyped code: $(cat "$scratch/third.err")"
echo "made, saved, played and shared a level"
