#!/bin/sh
# Installs the Debian packages that building, running and testing Aeroscribe need,
# when they are missing, and the packages named as arguments (the test command
# names its own). Safe to run again: it installs nothing that is there.
set -e

PACKAGES="cmake g++ make pkg-config tmux python3
libncurses-dev ncurses-base libcli11-dev libpugixml-dev
libgtest-dev libgmock-dev libbenchmark-dev
libgeographiclib-dev libsqlite3-dev zlib1g-dev libcairo2-dev fonts-dejavu-core poppler-utils help2man
libeccodes-dev"

missing=""
for pkg in $PACKAGES "$@"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $pkg"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2086
$SUDO apt-get -qq install -y --no-install-recommends $missing >/dev/null || {
  $SUDO apt-get -qq update
  $SUDO apt-get -qq install -y --no-install-recommends $missing >/dev/null
}
