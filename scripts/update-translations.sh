#!/usr/bin/env bash
# Brings the five translation catalogues in resources/translations up to date
# with the texts in the code: new texts arrive unfinished (translate them, in
# Qt Linguist or by hand, in all five files), texts gone from the code are
# dropped. The catalogue test (ctest -R TranslationCatalogues) names every
# entry still unfinished.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lupdate="${LUPDATE:-/usr/lib/qt6/bin/lupdate}"
cd "$root"
for pair in zh_CN:zh_CN es_ES:es_ES ru_RU:ru_RU ge_GE:de_DE tr_TR:tr_TR; do
  file=${pair%%:*}
  language=${pair##*:}
  "$lupdate" -silent -no-obsolete -locations none -target-language "$language" -recursive \
    app core io instances slicing supports supportedit boolOperation network dental view printer scene \
    -ts "resources/translations/$file.ts"
done
