#!/usr/bin/env bash
# Installs from Debian's packages whatever the build, the tests or the demo still lack.
set -euo pipefail
# Each word adds its packages; any other word (a misspelt one among them) installs nothing.
fuzz=false desktop=false
for word in "$@"; do
  case "$word" in
    fuzz) fuzz=true ;;
    desktop) desktop=true ;;
    *) echo "$0: unknown word: $word" >&2
       echo "usage: $0 [fuzz] [desktop]" >&2; exit 2 ;;
  esac
done
PKGS=(build-essential cmake ninja-build pkg-config ccache
      qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools libqt5x11extras5-dev
      libqt5sql5-sqlite qttranslations5-l10n
      liblog4cxx-dev libssl-dev zlib1g-dev libjpeg-dev libboost-filesystem-dev libboost-system-dev libxcb1-dev
      iputils-ping python3 curl fonts-dejavu-core fonts-wqy-microhei xvfb xauth
      xdotool    # the launcher test clicks in the client on its virtual display
      x11-utils  # xev and xprop: the keyboard test's other program, and a window's state
      openbox)   # the keyboard test needs a window manager: only one decides where keys go
# scripts/fuzz.sh: clang and its fuzzer runtime (install-deps.sh fuzz).
$fuzz && PKGS+=(clang libclang-rt-14-dev)
# Looking at the client on a machine without a screen: screenshots; the window manager and the
# clicks and keys from the shell come with the base list (install-deps.sh desktop).
$desktop && PKGS+=(imagemagick)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    # The command for root, quoted whole: su takes a word after it for a user name.
    script="$(cd "$(dirname "$0")" && pwd)/install-deps.sh"
    [[ "$script" =~ ^[A-Za-z0-9_./+-]+$ ]] || script="scripts/install-deps.sh"
    echo "Missing: ${missing[*]}" >&2
    echo "Installing them needs root, and sudo is not installed. Install them as root (su asks for" >&2
    echo "root's password), then run your command again:" >&2
    echo "  su -c '$script${*:+ $*}'" >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
