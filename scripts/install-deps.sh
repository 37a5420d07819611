#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Only packages that are missing are installed; nothing comes from elsewhere.
#
#   scripts/install-deps.sh           everything: the programs, every test tier, the web page
#   scripts/install-deps.sh editor    only what building the editor's window needs
#                                     (scripts/run-editor.sh): the compiler, CMake and the
#                                     libraries its configure step asks for
set -euo pipefail
apt_options=()
case "${1:-all}" in
  editor)
    # the compiler, CMake, and the libraries the top-level CMakeLists.txt finds
    # whatever is built (the tool's too), with the tests and benchmarks off as
    # run-editor.sh builds; nothing they merely recommend
    packages=(g++ make cmake pkg-config libsdl2-dev libpng-dev libcli11-dev
              libpugixml-dev nlohmann-json3-dev zlib1g-dev libzstd-dev libcairo2-dev)
    apt_options=(--no-install-recommends) ;;
  all)
    packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev
              libbenchmark-dev libcli11-dev xvfb xdotool x11-apps imagemagick tiled python3
              clang libclang-rt-14-dev evilwm wmctrl dbus-x11
              emscripten chromium firefox-esr python3-websocket python3-pil
              libpugixml-dev nlohmann-json3-dev zlib1g-dev libzstd-dev zstd libcairo2-dev poppler-utils fonts-dejavu-core strace time)
    # npm installs the web page's packages (scripts/build-web.sh); a Node.js that
    # is not Debian's brings its own npm, which Debian's package would clash with
    command -v npm >/dev/null || packages+=(npm) ;;
  *)
    echo "usage: scripts/install-deps.sh [editor]" >&2
    exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq ${apt_options[@]+"${apt_options[@]}"} "${missing[@]}"
