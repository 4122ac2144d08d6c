#!/usr/bin/env bash
# Builds the Debian package as `make package` does, in a temporary tree, and
# checks its dependencies, its file list and its hardening, and that lintian
# finds neither an error nor a warning in it.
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
# dpkg-shlibdeps names the libraries; naming them by hand as well lists them twice.
twice=$(tr ',' '\n' <<< "$depends" | awk '{ print $1 }' | sort | uniq -d)
[ -z "$twice" ] || fail "the package depends on $(tr '\n' ' ' <<< "$twice")more than once: $depends"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/games/quandrel ./usr/games/quandrel-levels \
            ./usr/share/games/quandrel/levels/ ./usr/share/games/quandrel/sounds/ \
            ./usr/share/applications/quandrel.desktop \
            ./usr/share/metainfo/net.quandrel.quandrel.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/quandrel.svg \
            ./usr/share/man/man6/quandrel.6.gz ./usr/share/man/man1/quandrel-levels.1.gz \
            ./usr/share/doc/quandrel/copyright ./usr/share/doc/quandrel/changelog.gz; do
    grep -q -F " $path" <<< "$contents" || fail "the package lacks $path"
done

# The sounds the package's build made, one for each effect, none empty.
for sound in cut refused won perfect lost choice; do
    grep -q -E "^-.* [1-9][0-9]* [0-9-]+ [0-9:]+ \./usr/share/games/quandrel/sounds/$sound\.wav$" <<< "$contents" \
        || fail "the package lacks a sound file $sound.wav"
done

# The font is a link to DejaVu Sans, relative since both lie under /usr.
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
link=$(grep -F " ./usr/share/games/quandrel/font.ttf -> " <<< "$contents" | sed 's/.* -> //')
[ -n "$link" ] || fail "the package's font.ttf is not a link"
[ "${link#/}" = "$link" ] || fail "the package's font link is absolute: $link"
[ "$(realpath -m "/usr/share/games/quandrel/$link")" = "$font" ] \
    || fail "the package's font link $link does not lead to $font"
if grep -q -F ".ttf" <<< "$(grep -v -- '->' <<< "$contents")"; then
    fail "the package carries a font file of its own"
fi

# The changelog's latest entry is this version's.
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
version=$(dpkg-deb -f "$deb" Version)
entry=$(gzip -dc "$unpacked/usr/share/doc/quandrel/changelog.gz" | head -n 1)
[[ $entry == "quandrel ($version) "* ]] || fail "the changelog's latest entry is not version $version: $entry"

# Every library that a program loads comes from a package it depends on
# (SDL_mixer's among them, once the game plays sounds): the linker keeps
# only the libraries used, and dpkg-shlibdeps must have named each.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for program in "$unpacked"/usr/games/*; do
    for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
        owner=$( (dpkg -S "*/$library" 2>/dev/null || true) | awk -v tail="/$multiarch/$library" '{
            n = length($NF) - length(tail)
            if (!found && n >= 0 && substr($NF, n + 1) == tail) { found = 1; sub(/:.*/, "", $1); print $1 }
        }')
        [ -n "$owner" ] || fail "no installed package holds $library, which ${program##*/} loads"
        grep -q -w -F "$owner" <<< "$depends" \
            || fail "${program##*/} loads $library from $owner, which the package does not depend on: $depends"
    done
done

# lintian as a packager runs it, its informational tags shown too: any
# error or warning fails, and so does a program built without one of
# Debian's hardening features. The one exception: the game itself makes no
# call whose buffer size the compiler knows, so fortify has nothing to
# protect in it; quandrel-levels, built with the same flags, shows that
# they hold.
lintian --display-info --fail-on none "$deb" > "$work/lintian" 2>&1 \
    || { cat "$work/lintian"; fail "lintian did not run"; }
if grep -v -F 'hardening-no-fortify-functions [usr/games/quandrel]' "$work/lintian" \
        | grep -q -E '^(E|W): |hardening-'; then
    cat "$work/lintian"
    fail "lintian finds fault with the package"
fi
echo "package $(basename "$deb") is complete and lintian-clean"
