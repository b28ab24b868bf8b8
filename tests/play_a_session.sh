#!/bin/bash
# Plays a short session in the window like a player, under the X display this
# runs in (xvfb-run): from the main menu, sound off, Play, the loading screen's
# advert closed by its close control, a drag across the theme strip, an F12
# screenshot, the back key, F11 for the last minutes; then SIGTERM ends it as
# the window's close button would.
#   play_a_session.sh BRIDE FOLDER
# The game runs in FOLDER (the screenshot lands there) with its progress in
# FOLDER/data and the session recorded to FOLDER/session.bride; its console
# goes to FOLDER/console.txt.
set -u
bride=$1
cd "$2" || exit 1

SDL_AUDIODRIVER=dummy "$bride" play --screen 540x960 --open MainMenu --data data \
  --record session.bride >console.txt 2>&1 &
game=$!

# Waits up to 30 s for a console line.
await() {
  for _ in $(seq 300); do
    grep -q "$1" console.txt && return 0
    kill -0 $game 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

fail() {
  echo "play_a_session: $1" >&2
  kill -TERM $game 2>/dev/null
  wait $game
  exit 1
}

window=$(timeout 30 xdotool search --sync --onlyvisible --name "Bride Studio" | head -1)
[ -n "$window" ] || fail "no window appeared"
await "scene MainMenu" || fail "the main menu never opened"
# The window shows the 540x960 screen at its own size, so window pixels are
# the game's. The sound toggle answers at once; Play grows in over 3 s.
sleep 1
xdotool mousemove --window "$window" 76 331 click 1
sleep 3
xdotool mousemove --window "$window" 270 800 click 1
await "scene Loading" || fail "Play never opened the loading screen"
# 4.5 s on, an interstitial holds the game until the player closes it (its
# close control sits in the top right corner; before it shows, a tap there
# touches nothing of the loading screen).
sleep 4
for _ in $(seq 20); do
  xdotool mousemove --window "$window" 492 48 click 1
  sleep 0.5
  grep -q "scene Selection" console.txt && break
done
await "scene Selection" || fail "the advert never let the theme board open"
sleep 1.5
xdotool mousemove --window "$window" 420 500 mousedown 1
for x in 400 370 330 290 250 210; do
  sleep 0.05
  xdotool mousemove --window "$window" $x 505
done
xdotool mouseup 1
sleep 1
xdotool key --window "$window" F12
await "screenshot written" || fail "F12 wrote no screenshot"
# The back key on the theme board asks nothing: it goes back to the menu.
xdotool key --window "$window" Escape
sleep 1
xdotool key --window "$window" F11
await "of play recorded to" || fail "F11 wrote no recording"
sleep 0.5
kill -TERM $game
wait $game
