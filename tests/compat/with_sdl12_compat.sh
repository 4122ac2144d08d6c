#!/usr/bin/env bash
# Runs the headless screen tests and the end-to-end test of a build tree a
# second time on sdl12-compat, the SDL 1.2 of newer Debian and Ubuntu
# releases, a layer over SDL 2. Its package cannot be installed beside the
# classic development package, so it is downloaded and unpacked into the
# build tree, and the tests find its library first.
#
# Usage: with_sdl12_compat.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../scripts/install-deps" compat

compat=$build/sdl12-compat
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
library=$compat/root/usr/lib/$multiarch/sdl12-compat
if [ ! -e "$library/libSDL-1.2.so.0" ]; then
    rm -rf "$compat"
    mkdir -p "$compat"
    # apt-get download writes into the working folder; as root it warns
    # that it cannot hand the file to its own user, which does not matter.
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    (cd "$compat" && { apt-get download libsdl1.2-compat 2>/dev/null ||
        { $sudo apt-get update >/dev/null && apt-get download libsdl1.2-compat; }; })
    dpkg-deb -x "$compat"/libsdl1.2-compat_*.deb "$compat/root"
fi
[ -e "$library/libSDL-1.2.so.0" ] || { echo "with_sdl12_compat: no libSDL-1.2.so.0 in the package" >&2; exit 1; }

echo "testing on $(readlink -f "$library/libSDL-1.2.so.0")"
LD_LIBRARY_PATH=$library${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
    ctest --test-dir "$build" -L 'headless|e2e' --output-on-failure -j "$(nproc)"
