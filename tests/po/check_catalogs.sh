#!/usr/bin/env bash
# Fails when po/quorlview.pot misses a text marked for translation (or holds
# one no longer there), when a catalog does not pass msgfmt's checks, or when
# a catalog leaves a text of the template untranslated or fuzzy.
# Usage: check_catalogs.sh SCRATCH_FOLDER
set -euo pipefail
po=$(cd "$(dirname "$0")/../../po" && pwd)
scratch=$1
mkdir -p "$scratch"
"$po/makepot" "$scratch/quorlview.pot"
# The texts and their translators' comments, not where they are nor when the
# template was made.
texts() { grep -v -e '^#:' -e '^"POT-Creation-Date:' "$1"; }
if ! diff -u <(texts "$po/quorlview.pot") <(texts "$scratch/quorlview.pot"); then
  echo "po/quorlview.pot is out of date: run po/makepot and update the catalogs (see docs/translating.md)" >&2
  exit 1
fi
status=0
while read -r language; do
  case $language in ''|'#'*) continue ;; esac
  statistics=$(msgfmt --check --statistics -o /dev/null "$po/$language.po" 2>&1) || { echo "$statistics" >&2; status=1; continue; }
  if ! [[ $statistics =~ ^[0-9]+\ translated\ messages?\.$ ]]; then
    echo "$language.po: $statistics" >&2
    status=1
  fi
  msgcmp "$po/$language.po" "$scratch/quorlview.pot" || { echo "$language.po lacks texts of the template" >&2; status=1; }
  echo "$language.po: $statistics"
done <"$po/LINGUAS"
exit $status
