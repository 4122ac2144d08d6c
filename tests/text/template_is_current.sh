#!/usr/bin/env bash
# The catalogues' template holds the texts of the sources as they are now:
# made again from them, it reads the same as po/quandrel.pot.
#
# Usage: template_is_current.sh QUANDREL_CATALOGUES PROJECT_DIR
set -euo pipefail
tool=${1:?usage: template_is_current.sh QUANDREL_CATALOGUES PROJECT_DIR}
cd "${2:?}"
made=$(mktemp)
trap 'rm -f "$made"' EXIT
"$tool" extract "$made" $(find src -name '*.cpp' -o -name '*.h' | sort)
if ! diff -u po/quandrel.pot "$made"; then
    echo "po/quandrel.pot is not the sources' template: make pot, then translate what changed"
    exit 1
fi
echo "the template holds the sources' texts"
