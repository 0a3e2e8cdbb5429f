#!/usr/bin/env bash
# Installs into a staging prefix, as `cmake --install` does, and checks what it
# holds: the programs, what the desktop and the editors need, nothing that
# only the Debian packages carry.
# Usage: plain_install.sh BUILD_DIR WORK_DIR VERSION
set -euo pipefail
build=$1
work=$2
version=$3
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

catalogs="share/locale/de/LC_MESSAGES/quorlview.mo share/locale/fr/LC_MESSAGES/quorlview.mo"
editorfiles="share/gtksourceview-4/language-specs/quorlscript.lang share/gtksourceview-5/language-specs/quorlscript.lang
             share/nano/quorlscript.nanorc share/vim/vimfiles/syntax/quorlscript.vim
             share/vim/vimfiles/ftdetect/quorlscript.vim share/vim/vimfiles/compiler/qrlcheck.vim
             share/nvim/site/ftdetect/quorlscript.vim share/nvim/site/syntax/quorlscript.vim
             share/nvim/site/plugin/quorlscript.lua share/vim/vimfiles/ale_linters/quorlscript/quorlscript_language_server.vim
             share/org.kde.syntax-highlighting/syntax/quorlscript.xml"
stage=$work/stage
cmake --install "$build" --prefix "$stage" >/dev/null
for file in bin/quorlview bin/qrlcheck bin/quorlscript-language-server share/applications/quorlview.desktop \
            share/mime/packages/quorlview.xml share/icons/hicolor/scalable/apps/quorlview.svg \
            share/man/man1/quorlview.1.gz share/man/man1/qrlcheck.1.gz \
            share/man/man1/quorlscript-language-server.1.gz $catalogs $editorfiles; do
  [ -f "$stage/$file" ] || fail "not installed: $file"
done
desktop-file-validate "$stage/share/applications/quorlview.desktop"
grep -qx 'StartupWMClass=Quorlview' "$stage/share/applications/quorlview.desktop" || fail "StartupWMClass"
grep -qx 'MimeType=text/x-quorlscript;' "$stage/share/applications/quorlview.desktop" || fail "MimeType"
grep -qx 'Exec=quorlview %F' "$stage/share/applications/quorlview.desktop" || fail "Exec takes no files"
grep -qx 'Comment\[de\]=Die Variablen von quorlscript-Dateien ansehen' "$stage/share/applications/quorlview.desktop" ||
  fail "the menu entry is not translated"
metainfo=share/metainfo/io.github.quorlview.quorlview.metainfo.xml
[ -f "$stage/$metainfo" ] || fail "not installed: $metainfo"
appstreamcli validate --no-net "$stage/$metainfo" >/dev/null || fail "$metainfo does not validate"
grep -q '<launchable type="desktop-id">quorlview.desktop</launchable>' "$stage/$metainfo" || fail "launchable"
grep -q '<summary xml:lang="fr">' "$stage/$metainfo" || fail "the software centre's description is not translated"
xmllint --noout "$stage/share/mime/packages/quorlview.xml"
xmllint --noout "$stage/share/icons/hicolor/scalable/apps/quorlview.svg"
update-mime-database "$stage/share/mime"
grep -q 'text/plain' "$stage/share/mime/text/x-quorlscript.xml" || fail "MIME type not built"
grep -q '^\*\.qrl' "$stage/share/mime/globs" 2>/dev/null || grep -q ':\*\.qrl$' "$stage/share/mime/globs" || fail "glob"
[ "$("$stage/bin/qrlcheck" --version)" = "qrlcheck (quorlview) $version" ] || fail "version"
zcat "$stage/share/man/man1/qrlcheck.1.gz" | grep -q '^\.SH EXIT STATUS' || fail "man page"
[ "$("$stage/bin/quorlscript-language-server" --version)" = "quorlscript-language-server (quorlview) $version" ] ||
  fail "the language server's version"
zcat "$stage/share/man/man1/quorlscript-language-server.1.gz" | grep -q '^\.SH EXIT STATUS' ||
  fail "the language server's man page"

# Only what any Linux system expects: the copyright file, the changelog and
# lintian's overrides are the Debian packages' own (debian/).
leftover=$(find "$stage/share/doc" "$stage/share/lintian" -mindepth 1 2>/dev/null || true)
[ -z "$leftover" ] || fail "installed what only the Debian packages carry: $leftover"
echo "installed and checked: $(cd "$stage" && find . -type f | wc -l) files"
