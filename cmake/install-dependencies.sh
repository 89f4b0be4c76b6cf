#!/usr/bin/env bash
# Installs, on Debian 12, the packages needed to build, run and test the
# program; does nothing when they are all present. With --fuzz also clang
# and its runtime libraries (libFuzzer, the sanitizers), which the fuzz
# targets build with.
set -euo pipefail

packages=(
    cmake ninja-build g++ make lld ccache
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-websockets-dev
    qt6-5compat-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    qt6-qpa-plugins libgl-dev
    qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtqml-workerscript
    qml6-module-qtquick-controls qml6-module-qtquick-templates
    qml6-module-qtquick-layouts qml6-module-qtquick-shapes qml6-module-qtcharts
    # Panels name Helvetica: urw-base35 gives it a face of the same metrics,
    # so texts take the room their designer gave them.
    fonts-dejavu-core fonts-urw-base35
    iputils-ping
    # The tests of what a window manager decides run on an X server of
    # their own, driven by X's own input and read with xprop.
    xvfb openbox xdotool x11-utils
)
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
