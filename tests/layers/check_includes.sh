#!/usr/bin/env bash
# The folders are the architecture: each folder of src/ includes only the
# folders beneath it, SDL is included by the screen, the sound and the game
# alone, and the geometry's internal headers by the geometry and its tests
# alone. Prints every include that breaks a rule, and fails if any does.
#
# Usage: check_includes.sh PROJECT_DIR
set -uo pipefail

top=${1:?usage: check_includes.sh PROJECT_DIR}
cd "$top" || exit 2

# What each folder of src/ may include of the project, besides itself.
# The texts' lookup lies beneath them all.
declare -A below=(
    [text]=""
    [geometry]="text"
    [files]="text"
    [levels]="text geometry files"
    [solver]="text geometry files levels"
    [editor]="text geometry files levels solver"
    [sharing]="text geometry files levels solver"
    [display]="text geometry files levels"
    [audio]="text"
    [game]="text geometry files levels solver sharing editor display audio"
)
# The folders that may include SDL.
sdl_folders="display audio game"

broken=0
say() {
    echo "$1"
    broken=1
}

for folder in "${!below[@]}"; do
    allowed="$folder ${below[$folder]}"
    while IFS= read -r line; do
        file=${line%%:*}
        included=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<< "$line")
        case " $allowed " in
            *" $included "*) ;;
            *) say "$file includes $included/, which is not beneath $folder/: ${line#*:}" ;;
        esac
    done < <(grep -rn -E '^#include "[^/"]+/' "src/$folder" | sed -E 's/^([^:]+):[0-9]+:/\1:/')
    case " $sdl_folders " in
        *" $folder "*) ;;
        *) grep -rln -E '^#include <SDL' "src/$folder" | while read -r file; do
               echo "$file includes SDL, which only $sdl_folders may"
           done | grep . && broken=1 ;;
    esac
done

# The geometry's internal headers: for the geometry, its tests and its fuzzers.
while IFS= read -r file; do
    case $file in
        src/geometry/*|tests/geometry/*|fuzz/*) ;;
        *) say "$file includes the geometry's internal headers" ;;
    esac
done < <(grep -rl -E '^#include "geometry/internal/' src tests tools bench fuzz web 2>/dev/null)

[ "$broken" -eq 0 ] && echo "every include stays beneath its folder"
exit "$broken"
