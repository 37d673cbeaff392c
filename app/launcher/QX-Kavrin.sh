#!/usr/bin/env -S --block-signal=INT,TERM,HUP bash
# Starts the client from its application folder with the environment it expects. ./run.sh and the
# autostart entry written by System Settings both start the program through this script.
#
# The stops (Ctrl+C, a TERM, a HUP) are held (blocked, by env above) from the script's first line
# to the program it makes way for, whose first line holds them in its turn: the kernel keeps a
# held signal across exec, where a handler of this script's would be dropped. A stop that comes
# meanwhile waits for that program (the relay says it ends before the client started; the client
# ends in order), instead of killing the process by the default action while the client is still
# loading its libraries.
set -euo pipefail
# What this script and the client create (data, log, settings) is for this user only.
umask 077
# A terminal or pipe gone under this script (its reader ended) fails a write instead of ending
# the script by SIGPIPE, which would leave the virtual display behind and lose the client's
# status. The client catches SIGPIPE itself, so the programs it starts get the default back.
trap '' PIPE
# Where the stops were not held above (the script run as `bash QX-Kavrin.sh`): a stop before the
# client or the relay runs (nothing has been started yet) is said, and an orderly end.
stoppedEarly() {
  echo "QX-Kavrin: stopped before the client started; nothing was changed." >&2
  exit 0
}
trap stoppedEarly INT TERM HUP
BIN="$(cd "$(dirname "$(readlink -f "$0")")" && pwd)"
export WKTAppPlugin="$BIN/wkt"
# The simulated cameras keep their schemes and settings here between runs.
# The cameras make it themselves, through trusted folders only (another user's link on the way
# is not followed): nothing is made here.
export YDSIM_DATA="${YDSIM_DATA:-$HOME/.local/share/QX-Kavrin/simulated-cameras}"
# Set by the relay below for the client it starts and waits for; never one from outside.
unset QXK_LAUNCHER_PID
# A display named on the command line (-display :N, as Qt takes it) is the one the client goes to.
namedDisplay=
for arg in "$@"; do
  case "$arg" in -display|--display) namedDisplay=1 ;; esac
done
if [ -n "$namedDisplay" ] || [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
  exec "$BIN/QX-Kavrin" "$@"
fi

# No display: the client runs on a virtual one of its own, which ends after it. The relay below
# brings it up (Xvfb picks a free display number) in a session of its own: Ctrl+C in this terminal
# goes to the launcher only, which passes it on, so the client ends in order on a display that is
# still there.
if ! command -v Xvfb >/dev/null; then
  echo "No display found and Xvfb is missing (scripts/install-deps.sh installs it)." >&2
  exit 1
fi
# The waiting part, built with the client: it tells the client who sent each stop, which this
# script cannot.
relay="$BIN/QX-Kavrin-relay"
if [ ! -x "$relay" ]; then
  echo "No display found and $relay is missing (scripts/build.sh client builds it)." >&2
  exit 1
fi
# The display's name, known once the relay has brought the display up, stands as a mark in the
# notice: the relay puts the name in its place.
display=$'\x01'
if command -v import >/dev/null; then
  # The command alone on its line, so that the line pasted whole runs just that.
  seeIt="DISPLAY=$display import -window root /tmp/screen.png
           (ImageMagick), or a VNC server on $display"
else
  # The installer of the checkout this application folder (build/bin) was built in, by its
  # absolute path: this script also starts from elsewhere (the autostart entry).
  script="$(cd "$BIN/../.." && pwd)/scripts/install-deps.sh"
  printf -v install '%q desktop' "$script"
  # Without root or sudo the installer runs through su, its command quoted whole (su takes a
  # word after it for a user name).
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    if [[ "$script" =~ ^[A-Za-z0-9_./+-]+$ ]]; then
      install="su -c '$install'"
    else
      printf -v install 'su -c %q' "$install"
    fi
  fi
  # Each command alone on a line of its own, in the order they are run: a line pasted whole (or
  # both) runs just that.
  seeIt="$install
           DISPLAY=$display import -window root /tmp/screen.png
           (the first adds ImageMagick), or a VNC server on $display"
fi
# Said by the relay once the client runs, its process id between the two parts.
noticeBefore="No display found: the client runs on the virtual display $display (Xvfb, 1920x1080), not on this screen.
  See it:  $seeIt
  Stop it: Ctrl+C here, or kill "
noticeAfter=" (the client; the virtual display ends after it)
"
# The relay keeps this process: its id, its terminal, and the display as its child, which ends with
# it (Xvfb's parent-death signal, a KILL included) and which it ends after the client. A stop
# while the display comes up ends the launcher in order (status 0, said), and nothing is left
# behind. Once the client runs, Ctrl+C, a TERM or a HUP (its terminal closed) to it ends the
# client in order (it logs the cameras out and writes its settings, and says on the terminal that
# it ends), also when it comes while the client starts; a second stop ends the client at once. The
# client's exit status is the launcher's: 3 when its end had to be cut short, 1 when its display
# went away (which it says). A stop that comes once the client has ended has nothing to pass on. The client is in a
# session of its own and ends by a HUP when the relay is gone without passing a stop on (a KILL).
exec "$relay" "$noticeBefore" "$noticeAfter" "$BIN/QX-Kavrin" "$@"
