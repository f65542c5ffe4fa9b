#!/usr/bin/env bash
# Plays one path through the game the way a player would, with real X input,
# on the display it is given (tests/x11/with-x.sh makes one), and checks that
# the game then still takes keys and quits as it should.
#   scenario.sh GAME_DIR NAME
# GAME_DIR holds the game and its data folders (a build's bin/). Every
# scenario ends with the game's exit status 0, its quit trace complete, and
# nothing on standard error that says X, the C++ runtime or a sanitizer
# stopped it. ZW_FAME_ADDON names the hall of fame's add-on for `end_addon` and
# `hall_of_fame_menu`.
set -euo pipefail

game_dir=$(cd "$1" && pwd)
name=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
pid=
wid=

finish() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAILED ($name): $*" >&2
  echo "--- standard output (last lines)" >&2
  tail -n 20 "$work/out" >&2 || true
  echo "--- standard error" >&2
  head -n 60 "$work/err" >&2 || true
  import -window root "$work/screen.png" 2>/dev/null && cp "$work/screen.png" "/tmp/zorpwack-$name-failed.png" &&
    echo "--- screen: /tmp/zorpwack-$name-failed.png" >&2
  exit 1
}

# ---- the game ----

# start_game [OPTION]...: starts the game from GAME_DIR, or from $dir when set.
start_game() {
  local from=${dir:-$game_dir}
  mkdir -p "$work/data" "$work/config"
  (cd "$work" && exec env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" \
    XDG_CONFIG_HOME="$work/config" "$from/zorpwack" --scale 1 "$@" >"$work/out" 2>"$work/err") &
  pid=$!
  for _ in $(seq 300); do
    wid=$(xdotool search --onlyvisible --name '^Zorpwack$' 2>/dev/null | head -n 1) || true
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its window showed"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "the game window never showed"
  # The game is ready for the player once its engine runs.
  wait_for_out "CSound::start" 1
  point 320 190
}

# Window coordinates at factor 1: the playfield view is y 19-371, the panel 372-499.
point() { xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.05; }
press() { xdotool key "$@"; sleep 0.2; }
click_at() { point "$1" "$2"; xdotool click 1; sleep 0.1; }

wait_for_out() {  # wait_for_out TEXT COUNT
  for _ in $(seq 300); do
    [ "$(grep -c -F -- "$1" "$work/out" || true)" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "never saw '$1' $2 times on standard output"
}

# The visible window of that exact title, if any.
shown() {
  local exact
  exact=$(printf '%s' "$1" | sed 's/[][().*+?^$|\\{}]/\\&/g')
  xdotool search --onlyvisible --name "^$exact\$" 2>/dev/null | head -n 1
}

wait_shown() {
  for _ in $(seq 200); do
    [ -n "$(shown "$1")" ] && return 0
    sleep 0.05
  done
  fail "the window '$1' never showed"
}

wait_gone() {
  for _ in $(seq 200); do
    [ -z "$(shown "$1")" ] && return 0
    sleep 0.05
  done
  fail "the window '$1' stayed"
}

# Keys reach the game only through the window that has the keyboard.
expect_focus_on_game() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || fail "no window has the keyboard"
  [ "$focus" = "$wid" ] || fail "the keyboard is with $focus ($(xdotool getwindowname "$focus" 2>/dev/null)), not the game"
}

# A checksum of the panel as the screen shows it: the chosen weapon and the counters.
panel() { import -window "$wid" -crop 640x128+0+372 +repage rgb:- 2>/dev/null | md5sum; }

# The game window's size on screen, WIDTHxHEIGHT, and the screen's.
window_size() { xwininfo -id "$wid" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
screen_size() { xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }

# Where the game's 641 x 500 picture lies in the window, which centres it at
# the largest whole factor that fits: "FACTOR LEFT TOP".
picture_place() {
  local w h f
  IFS=x read -r w h < <(window_size)
  f=$(( w / 641 < h / 500 ? w / 641 : h / 500 ))
  [ "$f" -ge 1 ] || f=1
  echo "$f $(( (w - 641 * f) / 2 )) $(( (h - 500 * f) / 2 ))"
}

# The pointer to a point of the picture, at any size.
point_picture() {
  local f x y
  read -r f x y < <(picture_place)
  point $(( x + $1 * f )) $(( y + $2 * f ))
}

# The panel's checksum, at any size.
panel_anywhere() {
  local f x y
  read -r f x y < <(picture_place)
  import -window "$wid" -crop "$((640 * f))x$((128 * f))+$x+$((y + 372 * f))" +repage rgb:- 2>/dev/null | md5sum
}

wait_full_screen() {
  for _ in $(seq 100); do
    [ "$(window_size)" = "$(screen_size)" ] && return 0
    sleep 0.05
  done
  fail "the window is $(window_size), not the screen's $(screen_size)"
}

# Installs the game as a package would, the hall of fame beside it, in $dir.
install_with_fame() {
  dir=$work/game
  mkdir -p "$dir/zorpwack_addon"
  cp -r "$game_dir/zorpwack" "$game_dir/zorpwack_img" "$game_dir/zorpwack_sound" "$dir/"
  cp "${ZW_FAME_ADDON:?}" "$dir/zorpwack_addon/zorpwack_end"
}

# A weapon key changes the panel, and the first one brings it back.
expect_weapon_keys_work() {
  point 320 190
  local rifle
  press 1
  rifle=$(panel)
  press 3
  [ "$(panel)" != "$rifle" ] || fail "the weapon key 3 did not reach the game"
  press 1
  [ "$(panel)" = "$rifle" ] || fail "the weapon key 1 did not reach the game"
}

# Explosive charges over the whole playfield until the end alert shows. The
# pointer stays in one edge zone of the view while it fires along that edge,
# so the view keeps scrolling and the blasts sweep a band across the field:
# left, up, right and down again covers all of it. With `held`, every charge
# keeps the button down until the next, so it is down when the last zorp dies.
play_to_the_end() {
  local mode=${1:-click} pass i at
  local fire=(click --delay 0 1)
  [ "$mode" = held ] && fire=(mouseup 1 mousedown 1)
  point 320 190
  press 3
  for _ in $(seq 25); do
    # A pass: the edge zone's coordinate, the places along the edge, the charges.
    for pass in "x 30 58" "y 40 34" "x 610 58" "y 340 34"; do
      set -- $pass
      local chain=()
      for i in $(seq "$3"); do
        if [ "$1" = x ]; then
          at=(90 150 210 270 300)
          chain+=(mousemove --window "$wid" "$2" "${at[i % 5]}")
        else
          at=(70 190 310 430 560)
          chain+=(mousemove --window "$wid" "${at[i % 5]}" "$2")
        fi
        chain+=("${fire[@]}" sleep 0.045)
      done
      # One xdotool for the whole pass keeps the pace even.
      xdotool "${chain[@]}"
      [ -n "$(shown "Zorpwack End")" ] && return 0
    done
  done
  fail "the game did not end"
}

# Waits for the game to end and checks how it ended.
expect_clean_exit() {
  local status=0 limit=${1:-20}
  for _ in $(seq $((limit * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the game was still running $limit s after the quit"
  wait "$pid" || status=$?
  pid=
  [ "$status" = 0 ] || fail "the game ended with status $status"
  grep -q -F "CApplication::QuitRequested -- apres fin thread" "$work/out" || fail "no quit trace"
  grep -q -F "CWinEcran::~CWinEcran -- destructor" "$work/out" || fail "the window was not closed"
  grep -q -F "CApplication::~CApplication -- destructor" "$work/out" || fail "the application was not destroyed"
  if grep -E -q "X Error|terminate called|Sanitizer|runtime error:|LeakSanitizer" "$work/err"; then
    fail "standard error tells of a fault"
  fi
}

# ---- the scenarios ----

case "$name" in
  end_return_ctrlq | end_escape_escape)
    start_game
    play_to_the_end
    if [ "$name" = end_return_ctrlq ]; then press Return; else press Escape; fi
    wait_gone "Zorpwack End"
    expect_focus_on_game
    point 320 190
    if [ "$name" = end_return_ctrlq ]; then press ctrl+q; else press Escape; fi
    expect_clean_exit
    ;;

  end_addon)
    # As installed: the hall of fame beside the game.
    install_with_fame
    start_game
    play_to_the_end
    press Return
    wait_gone "Zorpwack End"
    expect_focus_on_game
    [ -s "$work/data/zorpwack/hall-of-fame" ] || fail "no hall of fame on disk"
    point 320 190
    press ctrl+q
    expect_clean_exit
    ;;

  hall_of_fame_menu)
    # The table at any time, from the menu, as the add-on keeps it.
    install_with_fame
    mkdir -p "$work/data/zorpwack"
    printf 'Zorpwack hall of fame 1\n123\t200\t2026-01-02T03:04:05Z\tp1\n' >"$work/data/zorpwack/hall-of-fame"
    table=$(md5sum <"$work/data/zorpwack/hall-of-fame")
    start_game
    click_at 30 9
    click_at 60 67  # "Hall of Fame...", the third entry
    wait_shown "Zorpwack Hall of Fame"
    press Escape
    wait_gone "Zorpwack Hall of Fame"
    expect_focus_on_game
    expect_weapon_keys_work
    [ "$(md5sum <"$work/data/zorpwack/hall-of-fame")" = "$table" ] || fail "showing the hall of fame changed it"
    press ctrl+q
    expect_clean_exit
    ;;

  settings_remembered)
    # Full screen and the moonlight pictures come back at the next start;
    # --scale 1, given each time, is never written down.
    settings=$work/config/zorpwack/settings
    start_game
    [ ! -e "$settings" ] || fail "settings written before anything changed"
    press 0
    wait_shown "Zorpwack (muted)"
    press 0
    wait_shown "Zorpwack"
    press F11
    wait_full_screen
    press ctrl+m
    marbo=$(panel_anywhere)
    expect_focus_on_game
    press ctrl+q
    expect_clean_exit
    for line in "screen = full" "scale = auto" "graphics = marbo" "volume = 10" "mute = no"; do
      grep -q -x -F "$line" "$settings" || fail "no '$line' in the settings: $(cat "$settings")"
    done
    kept=$(md5sum <"$settings")
    start_game
    wait_full_screen
    [ "$(panel_anywhere)" = "$marbo" ] || fail "the moonlight pictures did not come back"
    expect_focus_on_game
    # The keyboard goes to the view the pointer last entered.
    point_picture 320 190
    press Escape
    expect_clean_exit
    [ "$(md5sum <"$settings")" = "$kept" ] || fail "a start changed the settings"
    ;;

  end_button_held)
    # The button is down when the last zorp dies and comes up while the
    # alert is up; the next game must not fire on its own.
    start_game
    play_to_the_end held
    xdotool mouseup 1
    press Escape
    wait_gone "Zorpwack End"
    expect_focus_on_game
    press ctrl+n
    wait_for_out "CSound::start" 2
    point 320 190
    press 2
    point 330 200
    point 320 190
    before=$(panel)
    sleep 1
    [ "$(panel)" = "$before" ] || fail "the new game fires with no button down"
    press Escape
    expect_clean_exit
    ;;

  new_game)
    start_game
    press ctrl+n
    wait_shown "Zorpwack New Game"
    press Escape  # "Cancel"
    wait_gone "Zorpwack New Game"
    expect_focus_on_game
    expect_weapon_keys_work
    press ctrl+n
    wait_shown "Zorpwack New Game"
    press Return  # "New Game"
    wait_gone "Zorpwack New Game"
    wait_for_out "CSound::start" 2
    expect_focus_on_game
    expect_weapon_keys_work
    press Escape
    expect_clean_exit
    ;;

  questions_in_a_row)
    # The engine wakes the window every frame while questions come and go:
    # SDL's wake-up must never reach a window that is gone.
    start_game
    for _ in $(seq 25); do
      press ctrl+n
      wait_shown "Zorpwack New Game"
      press Escape
      wait_gone "Zorpwack New Game"
    done
    expect_focus_on_game
    expect_weapon_keys_work
    press ctrl+q
    expect_clean_exit
    ;;

  about)
    start_game
    click_at 30 9
    click_at 60 29  # "About Zorpwack..."
    wait_shown "Zorpwack - About box"
    press Escape
    wait_gone "Zorpwack - About box"
    expect_focus_on_game
    expect_weapon_keys_work
    press ctrl+q
    expect_clean_exit
    ;;

  quit_during_question)
    # Ctrl+Q and a signal both answer the question and quit.
    for how in ctrl+q SIGINT; do
      start_game
      press ctrl+n
      wait_shown "Zorpwack New Game"
      if [ "$how" = SIGINT ]; then kill -INT "$pid"; else press ctrl+q; fi
      expect_clean_exit
    done
    ;;

  close_box)
    # A window manager's close box, with the About box up.
    start_game
    click_at 30 9
    click_at 60 29
    wait_shown "Zorpwack - About box"
    read -r x y w < <(xwininfo -id "$wid" -frame | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} END{print x, y, w}')
    # The title bar's last button, in openbox's default layout.
    xdotool mousemove --sync $((x + w - 10)) $((y - 10)) click 1
    expect_clean_exit
    ;;

  record_refuses_new_game)
    start_game --record "$work/game.zwdemo"
    press 3
    click_at 200 150
    press ctrl+n
    sleep 1
    [ -z "$(shown 'Zorpwack New Game')" ] || fail "New Game asked during a recording"
    [ "$(grep -c -F "CSound::start" "$work/out")" = 1 ] || fail "a new game started during a recording"
    press ctrl+q
    expect_clean_exit
    # The whole recording plays back, to its end record.
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game_dir/zorpwack" --timedemo "$work/game.zwdemo" \
      >"$work/out" 2>"$work/err" || fail "the recording does not play back"
    grep -q "^demo: .* frames" "$work/err" || fail "no demo summary"
    if grep -q "cut short" "$work/err"; then fail "the recording was cut short"; fi
    ;;

  *)
    echo "scenario.sh: no scenario $name" >&2
    exit 2
    ;;
esac
echo "passed: $name"
