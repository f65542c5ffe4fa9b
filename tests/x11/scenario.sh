#!/usr/bin/env bash
# Plays one path through the game the way a player would, with real X input,
# on the display it is given (tests/x11/with-x.sh makes one), and checks that
# the game then still takes keys and quits as it should.
#   scenario.sh GAME_DIR NAME
# GAME_DIR holds the game and its data folders (a build's bin/). Every
# scenario but broken_install ends with the game's exit status 0, its quit
# trace complete, and nothing on standard error that says X, the C++ runtime
# or a sanitizer stopped it. ZW_FAME_ADDON names the hall of fame's add-on for `end_addon` and
# `hall_of_fame_menu`, ZW_DEMOS the folder of the golden demos for `replay_in_background`.
set -euo pipefail

game_dir=$(cd "$1" && pwd)
name=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
pid=
wid=
other=

finish() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  [ -n "$other" ] && kill "$other" 2>/dev/null || true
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

# start_game [OPTION]...: starts the game from GAME_DIR, or from $dir when set,
# with a home folder of its own; its window's title is "Zorpwack", or $title when set.
start_game() {
  local from=${dir:-$game_dir}
  mkdir -p "$work/data" "$work/config" "$work/home"
  (cd "$work" && exec env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy HOME="$work/home" XDG_DATA_HOME="$work/data" \
    XDG_CONFIG_HOME="$work/config" "$from/zorpwack" --scale 1 "$@" >"$work/out" 2>"$work/err") &
  pid=$!
  for _ in $(seq 300); do
    wid=$(xdotool search --onlyvisible --name "^${title:-Zorpwack}\$" 2>/dev/null | head -n 1) || true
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

wait_for_err() {  # wait_for_err TEXT
  for _ in $(seq 300); do
    grep -q -F -- "$1" "$work/err" && return 0
    sleep 0.1
  done
  fail "never saw '$1' on standard error"
}

# Screen coordinates, for a game on the whole screen.
screen_click() { xdotool mousemove "$1" "$2"; sleep 0.05; xdotool click 1; sleep 0.2; }
# The colour of a screen pixel, as #RRGGBB.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | awk 'NR == 2 { print $3 }'; }
window_width() { xwininfo -id "$wid" | awk '/Width:/ { print $2 }'; }

# wait_until WHAT COMMAND...: until the command succeeds, for a few seconds.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.05
  done
  fail "$what"
}

# The picture fills the 1920 x 1080 screen's height: 1385 pixels wide from x
# 267, the panel's edge (never black) down to the bottom row.
filled() { [ "$(pixel 960 1079)" != "#000000" ] && [ "$(pixel 266 973)" = "#000000" ] && [ "$(pixel 267 973)" != "#000000" ]; }
whole_screen() { [ "$(window_width)" = 1920 ]; }
windowed() { [ "$(window_width)" -lt 1920 ]; }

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

# A checksum of the playfield as the screen shows it.
playfield() { import -window "$wid" -crop 640x352+0+19 +repage rgb:- 2>/dev/null | md5sum; }

# The zorps walk every frame: the playfield changes within two seconds.
expect_moving() {
  local before
  before=$(playfield)
  for _ in $(seq 20); do
    sleep 0.1
    [ "$(playfield)" != "$before" ] && return 0
  done
  fail "the playfield stands still: $1"
}

expect_still() {
  local before
  sleep 0.3  # the pause begins with the next frame, the window's focus news later
  before=$(playfield)
  sleep 0.6
  [ "$(playfield)" = "$before" ] || fail "the playfield moves: $1"
}

# Another program's window, which takes the keyboard from the game.
open_other_window() {
  xmessage -geometry +760+620 "another program" &
  other=$!
  local id=
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && break
    sleep 0.05
  done
  [ -n "$id" ] || fail "the other window never showed"
  xdotool windowfocus --sync "$id"
}

close_other_window() {
  kill "$other"
  wait "$other" 2>/dev/null || true
  other=
}

# Gives the game its keyboard back, as a click on its window would.
focus_game() {
  if under_wm; then xdotool windowactivate --sync "$wid"; else xdotool windowfocus --sync "$wid"; fi
  sleep 0.3
}

under_wm() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The title bar's last button, in openbox's default layout.
click_close_box() {
  local x y w
  read -r x y w < <(xwininfo -id "$wid" -frame | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} END{print x, y, w}')
  xdotool mousemove --sync $((x + w - 10)) $((y - 10)) click 1
}

# A rifle shot: from then on New Game asks before throwing the game away.
fire_a_shot() {
  press 1
  click_at 320 190
  sleep 0.2
}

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
    # Before the first shot nothing would be lost: no question.
    start_game
    press ctrl+n
    wait_for_out "CSound::start" 2
    [ -z "$(shown 'Zorpwack New Game')" ] || fail "New Game asked before the first shot"
    fire_a_shot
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
    wait_for_out "CSound::start" 3
    expect_focus_on_game
    expect_weapon_keys_work
    press Escape
    expect_clean_exit
    ;;

  questions_in_a_row)
    # The engine wakes the window every frame while questions come and go:
    # SDL's wake-up must never reach a window that is gone.
    start_game
    fire_a_shot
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
      fire_a_shot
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
    click_close_box
    expect_clean_exit
    ;;

  sixteen_bits)
    # A screen of 16-bit pixels (with-x.sh --depth 16) shows the game too.
    start_game
    colours=$(import -window "$wid" -crop 640x352+0+19 +repage -format %k info: 2>/dev/null)
    [ "${colours:-0}" -gt 10 ] || fail "the playfield shows ${colours:-no} colours"
    press ctrl+q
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
    # Two quit signals in a row, as an impatient Ctrl+C does: the second
    # hurries the quit, and the recording still gets its end.
    kill -INT "$pid"
    sleep 0.3
    kill -INT "$pid"
    expect_clean_exit
    # The whole recording plays back, to its end record.
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game_dir/zorpwack" --timedemo "$work/game.zwdemo" \
      >"$work/out" 2>"$work/err" || fail "the recording does not play back"
    grep -q "^demo: .* frames" "$work/err" || fail "no demo summary"
    if grep -q "cut short" "$work/err"; then fail "the recording was cut short"; fi
    ;;

  pause_key)
    # P and the Pause key each pause and go on; a click meanwhile fires nothing.
    start_game
    for key in p Pause; do
      expect_moving "before $key"
      press "$key"
      expect_still "after $key"
      before=$(panel)
      click_at 320 190
      [ "$(panel)" = "$before" ] || fail "a click fired while paused"
      press "$key"
      expect_moving "after $key again"
    done
    expect_weapon_keys_work
    press ctrl+q
    expect_clean_exit
    ;;

  quit_while_paused)
    # Paused, every way out still quits.
    hows="ctrl+q Escape SIGTERM"
    under_wm && hows="$hows close_box"
    for how in $hows; do
      start_game
      press p
      expect_still "paused before quitting by $how"
      case "$how" in
        SIGTERM) kill -TERM "$pid" ;;
        close_box) click_close_box ;;
        *) press "$how" ;;
      esac
      expect_clean_exit
    done
    ;;

  pause_focus)
    # Another window taking the keyboard pauses the game, and giving it back
    # lets it go on; minimised under a window manager, likewise.
    start_game
    focus_game
    expect_moving "at the start"
    open_other_window
    expect_still "behind another window"
    focus_game
    expect_moving "back in front"
    close_other_window
    if under_wm; then
      xdotool windowminimize --sync "$wid"
      sleep 0.5
      focus_game
      expect_moving "restored"
    fi
    expect_focus_on_game
    expect_weapon_keys_work
    press ctrl+q
    expect_clean_exit
    ;;

  replay_in_background)
    # A playback says so, and goes on behind another window.
    title="Zorpwack - replay of half-game.zwdemo"
    start_game --play "${ZW_DEMOS:?}/half-game.zwdemo"
    focus_game
    open_other_window
    expect_moving "a playback behind another window"
    focus_game
    point 320 190
    press Escape
    expect_clean_exit
    ;;

  quit_twice)
    # The closing pause shows the game quitting, and a second quit of any
    # kind ends it at once.
    for how in ctrl+q Escape SIGTERM; do
      start_game
      press ctrl+q
      for _ in $(seq 20); do
        [ "$(xdotool getwindowname "$wid")" = "Zorpwack - quitting..." ] && break
        sleep 0.05
      done
      [ "$(xdotool getwindowname "$wid")" = "Zorpwack - quitting..." ] || fail "the title does not say the game is quitting"
      case "$how" in
        SIGTERM) kill -TERM "$pid" ;;
        *) xdotool key "$how" ;;
      esac
      expect_clean_exit 1
    done
    ;;

  screenshot)
    # F12 saves the game's picture where the desktop keeps pictures, and the game goes on.
    mkdir -p "$work/config"
    echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$work/config/user-dirs.dirs"
    start_game
    press F12
    wait_for_err "zorpwack: screenshot: $work/home/Bilder/Zorpwack/zorpwack-"
    shot=$(grep -o -E "$work/home/Bilder/Zorpwack/zorpwack-[0-9-]+\.png" "$work/err")
    [ "$(identify -format %wx%h "$shot")" = 641x500 ] || fail "the screenshot is not the game's 641 x 500 picture"
    expect_weapon_keys_work
    press ctrl+q
    expect_clean_exit
    ;;

  fill_screen)
    # On a 1080p screen under a window manager: the menu fills the screen,
    # its entries still take their clicks where they show, and the game
    # quits filled, by either key.
    for how in ctrl+q Escape; do
      rm -rf "$work/config/zorpwack"  # each start as new, not as the last one left it
      start_game
      press F11
      wait_until "full screen never came" whole_screen
      # Pixel-exact at factor 2 the frame starts at (319, 40).
      screen_click 359 58   # the "Zorpwack" title
      screen_click 399 400  # "Fill the Screen"
      wait_until "the picture does not fill the screen" filled
      # Filled, frame pixel (x, y) shows at (267 + 2.16 x, 2.16 y).
      screen_click 311 20   # the title
      screen_click 354 348  # "Windowed Screen"
      wait_until "the menu entry did not take its click" windowed
      press F11
      wait_until "full screen never came back" whole_screen
      wait_until "the picture is not filled again" filled
      xdotool mousemove 960 400
      expect_focus_on_game
      press "$how"
      expect_clean_exit
    done
    ;;

  paused_full_screen)
    # Paused, nothing new is drawn: the picture comes through full screen
    # and back as it was, and the game then goes on and quits.
    start_game
    press p
    expect_still "paused"
    before=$(playfield)
    press F11
    wait_until "full screen never came" whole_screen
    press F11
    wait_until "the window never came back" windowed
    sleep 0.3
    [ "$(playfield)" = "$before" ] || fail "the paused picture changed through full screen and back"
    press p
    expect_moving "after the pause"
    press ctrl+q
    expect_clean_exit
    ;;

  broken_install)
    # The game alone, without its folders, stops with the line that says so
    # and status 1: before its display has come up, every time.
    mkdir -p "$work/alone" "$work/home"
    cp "$game_dir/zorpwack" "$work/alone/"
    for _ in $(seq 10); do
      status=0
      (cd "$work" && exec env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy HOME="$work/home" "$work/alone/zorpwack" \
        --scale 1 >"$work/out" 2>"$work/err") || status=$?
      [ "$status" = 1 ] || fail "the game ended with status $status, not 1"
      grep -q -F "zorpwack: add-on folder: $work/alone/zorpwack_addon: " "$work/err" ||
        fail "no line says the add-on folder is missing"
    done
    ;;

  *)
    echo "scenario.sh: no scenario $name" >&2
    exit 2
    ;;
esac
echo "passed: $name"
