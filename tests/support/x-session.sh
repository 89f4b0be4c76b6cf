#!/usr/bin/env bash
# Runs a command on an X server of its own, with a window manager, as a
# user's desktop would run the program: Xvfb on the first free display,
# openbox managing it, and the command with QT_QPA_PLATFORM=xcb and DISPLAY
# set. Both are stopped when the command ends, however it ends; the three
# end with this script if it is killed. Exits with the command's status.
#
#   tests/support/x-session.sh COMMAND [ARGUMENTS...]
set -euo pipefail

readonly start_limit_s=30
session=$(mktemp -d)
xvfb_pid=""
wm_pid=""
command_pid=""

stop_session() {
    local pid
    for pid in $command_pid $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$session"
}
trap stop_session EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail_to_start() {
    echo "x-session: $1 did not start within ${start_limit_s} s:" >&2
    cat "$session/$1.log" >&2 || true
    exit 1
}

# Reads into ready_line the first line a started server writes to the pipe
# once it is ready; the pipe's end (it died) or the time limit fails. The
# pipe stays open while the session runs, so that a later write breaks
# nothing.
read_ready_line() {
    local ready
    exec {ready}<"$1"
    IFS= read -r -t "$start_limit_s" -u "$ready" ready_line
}

# Xvfb takes the first display that is free, race-free against other
# sessions, and writes its number once it takes connections.
mkfifo "$session/display"
setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$session/display" >"$session/Xvfb.log" 2>&1 &
xvfb_pid=$!
read_ready_line "$session/display" || fail_to_start Xvfb
export DISPLAY=":$ready_line"

# openbox runs its startup command once it manages the screen. It keeps its
# settings and cache in the session's folder.
mkfifo "$session/managing"
HOME="$session" XDG_CONFIG_HOME="$session" XDG_CACHE_HOME="$session" \
    setpriv --pdeathsig TERM openbox --sm-disable --startup "echo managing" \
    >"$session/managing" 2>"$session/openbox.log" &
wm_pid=$!
read_ready_line "$session/managing" || fail_to_start openbox

# The session has no message bus: named as one that is not there, no program
# tries to start one for it, which would outlive the session (or, failing,
# leak).
export DBUS_SESSION_BUS_ADDRESS="unix:path=$session/no-bus"

# In the background, so that a signal to this script ends it too.
QT_QPA_PLATFORM=xcb setpriv --pdeathsig TERM "$@" &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=""
exit "$status"
