#!/usr/bin/env bash
# Installs the build tree into a temporary DESTDIR and checks what lands
# there: the programs, the levels, the sounds the build made, the link to
# the distribution's font, and desktop files that the desktop's own
# validators accept.
#
# Usage: install_tree.sh BUILD_DIR PREFIX DATA_DIR FONT LEVELS_SOURCE
set -euo pipefail

build=$1 prefix=$2 data=$3 font=$4 levels=$5
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR=$stage cmake --install "$build" > "$stage.log" 2>&1 || { cat "$stage.log"; fail "cmake --install failed"; }
rm -f "$stage.log"
root=$stage$prefix

for program in quandrel quandrel-levels; do
    [ -x "$root/bin/$program" ] || fail "no $prefix/bin/$program"
done
for file in share/applications/quandrel.desktop share/metainfo/net.quandrel.quandrel.metainfo.xml \
            share/icons/hicolor/scalable/apps/quandrel.svg share/man/man6/quandrel.6 \
            share/man/man1/quandrel-levels.1 share/doc/quandrel/copyright; do
    [ -f "$root/$file" ] || fail "no $prefix/$file"
done

# Every shipped level, and nothing else.
diff <(cd "$levels" && find . -type f | sort) <(cd "$stage$data/levels" && find . -type f | sort) \
    || fail "the installed levels differ from the shipped ones"

# Every sound the build made, the same bytes, each a RIFF WAVE file.
sounds=$(cd "$build/sounds" && find . -type f -name '*.wav' | sort)
[ -n "$sounds" ] || fail "the build made no sounds in $build/sounds"
diff <(echo "$sounds") <(cd "$stage$data/sounds" && find . -type f | sort) \
    || fail "the installed sounds differ from the built ones"
for sound in $sounds; do
    cmp -s "$build/sounds/$sound" "$stage$data/sounds/$sound" || fail "$data/sounds/$sound is not the built one"
    [ "$(head -c 4 "$stage$data/sounds/$sound")" = RIFF ] || fail "$data/sounds/$sound is no RIFF file"
done

# The font is a link to the distribution's, not a copy: absolute when the
# font lies outside the prefix, relative (and leading to it once installed)
# when within.
[ -L "$stage$data/font.ttf" ] || fail "$data/font.ttf is not a symbolic link"
link=$(readlink "$stage$data/font.ttf")
if [ "${font#"$prefix"/}" = "$font" ]; then
    [ "$link" = "$font" ] || fail "$data/font.ttf points at $link, not at $font"
else
    [ "${link#/}" = "$link" ] || fail "$data/font.ttf is an absolute link within $prefix: $link"
    [ "$(realpath -m "$data/$link")" = "$font" ] || fail "$data/font.ttf points at $link, which is not $font"
fi

# The game looks for its data where it was installed.
grep -q -a -F "$data/" "$root/bin/quandrel" || fail "the game does not look in $data/"

desktop-file-validate "$root/share/applications/quandrel.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/share/metainfo/net.quandrel.quandrel.metainfo.xml" \
    || fail "appstreamcli validate"
for page in "$root/share/man/man6/quandrel.6" "$root/share/man/man1/quandrel-levels.1"; do
    warnings=$(groff -man -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
    grep -q -F "$data/" "$page" || [ "${page##*/}" != quandrel.6 ] || fail "$page does not name $data/"
done
echo "installed tree under $prefix is complete"
