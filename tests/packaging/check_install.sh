#!/usr/bin/env bash
# Installs into a staging prefix and builds the .deb, then checks what they hold.
# Usage: check_install.sh BUILD_DIR WORK_DIR VERSION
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

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
major=${version%%.*}
libdir=./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
viewer=$work/package/quorlview_${version}_amd64.deb
library=$work/package/libquorlscript${major}_${version}_amd64.deb
development=$work/package/libquorlscript-dev_${version}_amd64.deb

# What each package holds.
contains() {  # DEB FILE...
  local deb=$1 contents
  shift
  contents=$(dpkg-deb -c "$deb")
  for file in "$@"; do
    grep -q " $file\$\| $file -> " <<<"$contents" || fail "not in $(basename "$deb"): $file"
  done
}
# $editorfiles is a list of paths: split on purpose.
# shellcheck disable=SC2046,SC2086
contains "$viewer" ./usr/bin/quorlview ./usr/bin/qrlcheck ./usr/bin/quorlscript-language-server \
  ./usr/share/applications/quorlview.desktop \
  ./usr/share/mime/packages/quorlview.xml ./usr/share/icons/hicolor/scalable/apps/quorlview.svg \
  ./usr/share/man/man1/quorlview.1.gz ./usr/share/man/man1/qrlcheck.1.gz \
  ./usr/share/man/man1/quorlscript-language-server.1.gz ./usr/$metainfo \
  $(printf './usr/%s ' $catalogs $editorfiles) ./usr/share/doc/quorlview/copyright ./usr/share/doc/quorlview/changelog.gz
contains "$library" "$libdir/libquorlscript.so.$major" "$libdir/libquorlscript.so.$version" \
  "./usr/share/doc/libquorlscript$major/copyright" "./usr/share/doc/libquorlscript$major/changelog.gz"
contains "$development" "$libdir/libquorlscript.so" ./usr/include/quorlscript/quorlscript.h \
  ./usr/include/quorlscript/scriptrun.h ./usr/include/quorlscript/quorlscript_export.h \
  "$libdir/cmake/quorlscript/quorlscriptConfig.cmake" "$libdir/cmake/quorlscript/quorlscriptConfigVersion.cmake" \
  "$libdir/pkgconfig/quorlscript.pc" ./usr/share/doc/libquorlscript-dev/copyright
dpkg-deb -c "$viewer" | grep -q 'libquorlscript' && fail "the library is in the viewer's package"

# Their relations: computed from the binaries, and exact between each other.
field() { dpkg-deb -f "$1" "$2"; }
for deb in "$viewer" "$library" "$development"; do
  [ "$(field "$deb" Version)" = "$version" ] || fail "$(basename "$deb"): version"
  field "$deb" Maintainer | grep -qv localhost || fail "$(basename "$deb"): maintainer"
done
for package in libwxgtk3.2-1 libwxbase3.2-1 libmimalloc2.0 libstdc++6 libc6; do
  grep -qF "$package" <<<"$(field "$viewer" Depends)" || fail "quorlview's Depends lacks $package"
done
# The programs carry the engine linked in: they need no library package.
field "$viewer" Depends | grep -q libquorlscript && fail "quorlview depends on the engine's package"
for package in libstdc++6 libc6; do
  grep -qF "$package" <<<"$(field "$library" Depends)" || fail "libquorlscript$major's Depends lacks $package"
done
for package in "libquorlscript$major (= $version)" libboost-dev; do
  grep -qF "$package" <<<"$(field "$development" Depends)" || fail "libquorlscript-dev's Depends lacks $package"
done
recommends=$(field "$viewer" Recommends)
for package in shared-mime-info desktop-file-utils; do
  grep -q "$package" <<<"$recommends" || fail "Recommends lacks $package: $recommends"
done
if [ "$(field "$library" Section)" != libs ] || [ "$(field "$development" Section)" != libdevel ]; then
  fail "sections"
fi

# Debian's own checker, with no error and no warning.
for deb in "$viewer" "$library" "$development"; do
  lintian --fail-on error,warning "$deb" ||
    fail "lintian finds faults in $(basename "$deb")"
done
echo "staged and packaged: $(basename "$viewer") $(basename "$library") $(basename "$development")"
