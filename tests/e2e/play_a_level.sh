#!/usr/bin/env bash
# Plays the real game in a virtual X server, as a player would: the first
# start's how to play put away, then the first level picked in the menu with
# the mouse, the square cut into two equal halves, the result screen looked
# at and left. On the second level, a cut that ends inside the triangle is
# refused with a message, a cut is taken back and the level started again,
# then two hints played as shown win it, and the result screen says why. The
# menu follows, celebrating the pack, and the game is left from there. Then
# the game is started once more to see that the saved scores come back, and
# a third time to play a level of the other pack with the keyboard alone.
#
# Usage: play_a_level.sh QUANDREL WINDOW_PIXELS FONT DATA_FOLDER SOUNDS
#   QUANDREL       the game's executable
#   WINDOW_PIXELS  the pixel reader built beside this script
#   FONT           a TrueType font, linked into the working folder
#   DATA_FOLDER    the game's built-in data folder, which must hold no levels
#   SOUNDS         the sounds the build made, linked into the working folder
#
# Every step waits for the screen to show its outcome (polling the window's
# pixels) instead of sleeping for a fixed time; the deadlines only stop a run
# that hangs.

source "$(dirname "$0")/e2e_harness.sh" "$@"

mkdir -p "$work/levels/easy" || fail "cannot fill $work"
# A 200 by 200 square, board (200, 100) to (400, 300), window (300, 200) to
# (500, 400): one line, two parts wanted.
printf '1 1 2\n4\n200 100   400 100\n400 300   200 300\n' >"$work/levels/01-square"
# A triangle whose top edge runs along board y 50, window y 150, to be cut
# in three with two lines.
printf '1 2 3\n3\n100 50   500 50   300 350\n' >"$work/levels/02-triangle"
printf '1 1 2\n3\n0 0   600 0   0 400\n' >"$work/levels/easy/01-wedge"

# The rightmost star of each cell's band, gold once the level is won; the
# first cell's band runs from (68, 200) to (285, 218).
FIRST_CELL_STAR=276,209
SECOND_CELL_STAR=498,209
# The passing notice under the board, and the texts of the result screen.
notice() { echo "text:400,512,20,c:$1=yes"; }
reason() { echo "text:5,556,20,l:$1=yes"; }
parts_counter() { echo "text:5,5,40,l:parts : $1=yes"; }
cut_from_top() {
    move_to "$1" 120
    click_left
    move_to "$1" 470
    click_left
}
LOADING="pack 0 : 
loading ./levels/01-square
loading ./levels/02-triangle
pack 1 : easy
loading ./levels/easy/01-wedge
"

# ---- First run: no progress yet.
start_game first
# The first start opens the first level with how to play over it; a key
# puts it away, and Escape opens the menu.
wait_for_screen "how to play over the first level" size=800x600 "text:400,134,40,c:How to play=yes" \
    400,300=$CREAM 111,300=$PANEL_FRAME
press Escape
wait_for_screen "the first level without the how-to" 400,300=$WHITE 300,300=$BLACK 500,300=$BLACK
press Escape
# The default pack's menu: two grey cells, nothing hovered yet, no stars, and
# the square's thumbnail scaled by 0.32 from (81, 70); the completion keeps
# its sign at the window's right edge.
wait_for_screen "the first menu" size=800x600 \
    75,180=$GREY 300,180=$GREY 40,100=$GREY 760,100=$GREY 5,300=$WHITE \
    175,102=$BLACK 145,140=$BLACK $FIRST_CELL_STAR=$GREY $SECOND_CELL_STAR=$GREY "text:795,530,40,r:0%=yes"

# A motion into the first cell selects it; the click then picks it.
move_to 150 150
wait_for_screen "the first cell hovered" 75,180=$LIGHT_GREY 300,180=$GREY
click_left

# The board: the square's outline, one pixel wide, at the board offset.
wait_for_screen "the square on the board" 75,180=$WHITE \
    300,300=$BLACK 500,300=$BLACK 400,200=$BLACK 400,400=$BLACK \
    299,300=$WHITE 301,300=$WHITE 499,300=$WHITE 501,300=$WHITE \
    400,199=$WHITE 400,201=$WHITE 400,399=$WHITE 400,401=$WHITE 400,300=$WHITE \
    "5,5:300,90>0"

# A vertical cut along board x 300, both ends off the square. The rubber band
# shows that the first point was taken.
move_to 400 150
click_left
move_to 400 450
wait_for_screen "the rubber band" 400,300=$BLACK 400,180=$BLACK 300,300=$BLACK
click_left

# The result screen's last frame. The level's centre is (300, 200) and the
# halves' mean points are (250, 200) and (350, 200), so each half has moved
# by 19/100 of 50 pixels, truncated: 9 pixels outwards. The areas being
# equal, no half is drawn in red as the smallest. Each half is labelled 50%
# at its middle, and the verdict is the long perfect one, with its reason
# under it, what a click does next beside it and its five stars at the foot.
wait_for_screen "the result screen's last frame" \
    291,250=$BLACK 391,250=$BLACK 341,200=$BLACK 341,400=$BLACK \
    409,250=$BLACK 509,250=$BLACK 459,200=$BLACK 459,400=$BLACK $RESULT_STAR=$GOLD \
    290,250=$WHITE 292,250=$WHITE 300,250=$WHITE 390,250=$WHITE 392,250=$WHITE \
    400,250=$WHITE 408,250=$WHITE 410,250=$WHITE 500,250=$WHITE 508,250=$WHITE 510,250=$WHITE \
    341,199=$WHITE 341,201=$WHITE 459,199=$WHITE 459,401=$WHITE 400,200=$WHITE \
    "331,292:351,308>0" "449,292:469,308>0" 395,285:405,315=0 \
    "5,505:300,555>0" "380,505:560,555>0" 500,505:560,515=0 \
    "$(reason "largest 50%, smallest 50%, target 50%")" "text:795,516,20,r:click for the next level=yes"

# Space goes on, to the next level of the pack: the triangle.
press space
wait_for_screen "the triangle on the board" \
    300,150=$BLACK 500,150=$BLACK 400,149=$WHITE 400,151=$WHITE \
    400,200=$WHITE 341,200=$WHITE 459,200=$WHITE 291,250=$WHITE 509,250=$WHITE "$(parts_counter 1/3)"

# A cut from inside the triangle changes nothing, and says why.
move_to 300 300
click_left
move_to 300 470
click_left
wait_for_screen "the refused cut's message" "$(notice "Both ends must be outside the shapes")" "$(parts_counter 1/3)"

# A cut, taken back with u; another, undone by starting again with r.
cut_from_top 363
wait_for_screen "the first cut" "$(parts_counter 2/3)" 363,300=$BLACK
press u
wait_for_screen "the cut taken back" "$(parts_counter 1/3)" "$(notice "Took back the last cut")" 363,300=$WHITE
cut_from_top 363
wait_for_screen "the cut made again" "$(parts_counter 2/3)"
press r
wait_for_screen "the level started again" "$(parts_counter 1/3)" "$(notice "Started the level again")" 363,300=$WHITE

# Two hints, each played where its dashed line's ends are marked: lines
# through a corner of the triangle that leave three parts of a third each.
for step in first second; do
    press h
    STEP_DEADLINE=30 wait_for_screen "the $step hint" "$(notice "Hint: this cut leads to a perfect split")"
    read -r _ start end <<<"$("$window_pixels" "$window" marks:$HINT_MARK:13)"
    [ -n "$end" ] || fail "the $step hint's ends are not marked"
    move_to "${start%,*}" "${start#*,}"
    click_left
    move_to "${end%,*}" "${end#*,}"
    click_left
done
wait_for_screen "the triangle's result" "text:5,505,40,l:You win!***** PERFECT!!=yes" \
    "$(reason "largest 33.3%, smallest 33.3%, target 33.3%")" "text:795,516,20,r:click for the menu=yes"

# The pack has no next level: a click opens the menu, which celebrates the
# pack finished, its five stars lit; a key that does nothing there puts it
# away, and both levels now have their stars.
click_left
wait_for_screen "the pack celebrated" "text:400,182,40,c:Default pack finished=yes" 540,288=$GOLD 260,288=$GOLD
press space
wait_for_screen "the menu with both levels' stars" \
    75,180=$GREY 300,180=$GREY $FIRST_CELL_STAR=$GOLD $SECOND_CELL_STAR=$GOLD "text:795,530,40,r:100%=yes"

# Escape in the menu ends the game, which saves the progress.
press Escape
wait_for_exit first
[ "$game_status" -eq 0 ] || fail "first run: exit status $game_status, wanted 0"
expect_file "first run: standard output" "$scratch/first.out" "${LOADING}no progression file found
"
expect_file "first run: the progress file" "$home/.quandrel" "0|[6|6]
4|easy[-1]
"

# ---- Second run: the saved score is read back and shown, and leaving at
# once writes the same file again.
start_game second
wait_for_screen "the second run's menu" 75,180=$GREY $FIRST_CELL_STAR=$GOLD $SECOND_CELL_STAR=$GOLD
press Escape
wait_for_exit second
[ "$game_status" -eq 0 ] || fail "second run: exit status $game_status, wanted 0"
expect_file "second run: standard output" "$scratch/second.out" "${LOADING}loading progress for pack default
loading progress for pack easy
"
expect_file "second run: the progress file" "$home/.quandrel" "0|[6|6]
4|easy[-1]
"

# ---- Third run: the keyboard alone. In the menu the first arrow puts the
# focus on a level; the arrows take it to the next pack's button, Enter
# switches packs, and back left and Enter plays easy's wedge.
start_game third
wait_for_screen "the third run's menu" 75,180=$GREY $FIRST_CELL_STAR=$GOLD
for key in Down Right Right Return; do press $key; done
wait_for_screen "the easy pack" "text:66,0,40,l:easy level pack=yes"
press Left
press Return
# The wedge, board (0, 0), (600, 0), (0, 400): halved by its median from the
# right angle, window (100, 100), through the middle of its long side,
# (400, 300), from 30 by 20 pixels beyond each. Home and Page Up take the
# cursor to the corner; Tab goes in reading order to the notable points:
# where the lines down through the vertices and middles leave the top edge,
# then the row of y 100, the left edge's point first.
wait_for_screen "the wedge on the board" 400,100=$BLACK 100,300=$BLACK 400,400=$WHITE
press Home
press Page_Up
for _ in 1 2 3 4 5; do press Tab; done
for key in Left Left Left Up Up; do press $key; done
press Return
for _ in 1 2 3 4 5 6 7 8; do press Tab; done
for key in Right Right Right Down Down; do press $key; done
press space
# The wedge's piece runs into the verdict's box: the line under it says it.
wait_for_screen "the wedge's result" "$(reason "largest 50%, smallest 50%, target 50%")"
# Enter goes on: the pack's last level, so the menu celebrates it.
press Return
wait_for_screen "the easy pack celebrated" "text:400,182,40,c:easy finished=yes"
press Escape
wait_for_exit third
[ "$game_status" -eq 0 ] || fail "third run: exit status $game_status, wanted 0"
expect_file "third run: the progress file" "$home/.quandrel" "0|[6|6]
4|easy[6]
"

echo "played a level and kept its score"
