#!/usr/bin/env bash
# Builds the Debian package as `make package` does, in a temporary tree, and
# checks its dependencies and its file list.
#
# Usage: package.sh SOURCE_DIR
set -euo pipefail

source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

make -C "$source" --no-print-directory package PACKAGE_DIR="$work/build" > "$work/log" 2>&1 \
    || { tail -40 "$work/log"; fail "make package failed"; }
deb=$(ls "$work"/build/quandrel_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb was made"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl1.2debian libsdl-ttf2.0-0 fonts-dejavu-core; do
    grep -q -w -F "$package" <<< "$depends" || fail "the package does not depend on $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/games/quandrel ./usr/games/quandrel-levels \
            ./usr/share/games/quandrel/levels/ ./usr/share/applications/quandrel.desktop \
            ./usr/share/metainfo/net.quandrel.quandrel.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/quandrel.svg \
            ./usr/share/man/man6/quandrel.6 ./usr/share/man/man1/quandrel-levels.1; do
    grep -q -F " $path" <<< "$contents" || fail "the package lacks $path"
done
grep -q -F "./usr/share/games/quandrel/font.ttf -> /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" <<< "$contents" \
    || fail "the package's font is not a link to DejaVu Sans"
if grep -q -F ".ttf" <<< "$(grep -v -- '->' <<< "$contents")"; then
    fail "the package carries a font file of its own"
fi
echo "package $(basename "$deb") is complete"
