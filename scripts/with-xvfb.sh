#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (screen 1280x1024x24) and stops the display
# afterwards. The display number is drawn at random from a wide range, so that a run never takes
# a number another server has just given up (whose exit would take the new socket with it, as
# happens with the lowest free number); a number in use makes Xvfb fail, and another is drawn.
# Exit status: the command's, or 97 when Xvfb cannot
# start (tests treat that as skipped).
set -u
if (($# == 0)); then
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null; then
  echo "with-xvfb: Xvfb is not installed (scripts/deps.sh installs it)" >&2
  exit 97
fi
dir=$(mktemp -d) || exit 97
xvfb=
child=
cleanup() {
  [[ -n $child ]] && kill "$child" 2>/dev/null
  [[ -n $xvfb ]] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; }
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# Starts Xvfb and sets display once it takes a client. Xvfb writes the display number once it
# accepts clients (a loaded machine may take a while); a client is tried before trusting it.
# -noreset: the server otherwise resets when that client leaves, and a program connecting during
# the reset is refused.
startXvfb() {
  : >"$dir/display"
  Xvfb ":$((RANDOM % 30000 + 1000))" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" >"$dir/log" 2>&1 &
  xvfb=$!
  display=
  for _ in $(seq 600); do
    display=$(grep -x '[0-9]\+' "$dir/display" 2>/dev/null)
    [[ -n $display ]] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $display ]] || { command -v xdotool >/dev/null &&
    ! DISPLAY=:$display xdotool getdisplaygeometry >/dev/null 2>&1; }; then
    # A server that never wrote its number, or that takes no client, is stopped before the next.
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    xvfb=
    display=
    return 1
  fi
}
for _ in 1 2 3 4 5 6; do
  startXvfb && break
done
if [[ -z $display ]]; then
  echo "with-xvfb: Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 97
fi
# In the background, so that a signal (timeout) stops the command and the display too.
DISPLAY=:$display "$@" <&0 &
child=$!
wait "$child"
status=$?
child=
exit "$status"
