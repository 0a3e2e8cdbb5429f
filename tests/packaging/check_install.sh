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

editorfiles="share/gtksourceview-4/language-specs/quorlscript.lang share/gtksourceview-5/language-specs/quorlscript.lang
             share/nano/quorlscript.nanorc share/vim/vimfiles/syntax/quorlscript.vim
             share/vim/vimfiles/ftdetect/quorlscript.vim share/vim/vimfiles/compiler/qrlcheck.vim"
stage=$work/stage
cmake --install "$build" --prefix "$stage" >/dev/null
for file in bin/quorlview bin/qrlcheck share/applications/quorlview.desktop \
            share/mime/packages/quorlview.xml share/icons/hicolor/scalable/apps/quorlview.svg \
            share/man/man1/quorlview.1.gz share/man/man1/qrlcheck.1.gz $editorfiles; do
  [ -f "$stage/$file" ] || fail "not installed: $file"
done
desktop-file-validate "$stage/share/applications/quorlview.desktop"
grep -qx 'StartupWMClass=Quorlview' "$stage/share/applications/quorlview.desktop" || fail "StartupWMClass"
grep -qx 'MimeType=text/x-quorlscript;' "$stage/share/applications/quorlview.desktop" || fail "MimeType"
grep -qx 'Exec=quorlview %F' "$stage/share/applications/quorlview.desktop" || fail "Exec takes no files"
metainfo=share/metainfo/io.github.quorlview.quorlview.metainfo.xml
[ -f "$stage/$metainfo" ] || fail "not installed: $metainfo"
appstreamcli validate --no-net "$stage/$metainfo" >/dev/null || fail "$metainfo does not validate"
grep -q '<launchable type="desktop-id">quorlview.desktop</launchable>' "$stage/$metainfo" || fail "launchable"
xmllint --noout "$stage/share/mime/packages/quorlview.xml"
xmllint --noout "$stage/share/icons/hicolor/scalable/apps/quorlview.svg"
update-mime-database "$stage/share/mime"
grep -q 'text/plain' "$stage/share/mime/text/x-quorlscript.xml" || fail "MIME type not built"
grep -q '^\*\.qrl' "$stage/share/mime/globs" 2>/dev/null || grep -q ':\*\.qrl$' "$stage/share/mime/globs" || fail "glob"
[ "$("$stage/bin/qrlcheck" --version)" = "qrlcheck (quorlview) $version" ] || fail "version"
zcat "$stage/share/man/man1/qrlcheck.1.gz" | grep -q '^\.SH EXIT STATUS' || fail "man page"

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/quorlview_*_amd64.deb)
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/quorlview ./usr/bin/qrlcheck ./usr/share/applications/quorlview.desktop \
            ./usr/share/mime/packages/quorlview.xml ./usr/share/icons/hicolor/scalable/apps/quorlview.svg \
            ./usr/share/man/man1/quorlview.1.gz ./usr/share/man/man1/qrlcheck.1.gz ./usr/$metainfo \
            $(printf './usr/%s ' $editorfiles); do
  grep -q " $file\$" <<<"$contents" || fail "not in the package: $file"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libwxgtk3.2-1 libwxbase3.2-1 libmimalloc2.0 libstdc++6 libc6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in shared-mime-info desktop-file-utils; do
  grep -q "$package" <<<"$recommends" || fail "Recommends lacks $package: $recommends"
done
echo "staged and packaged: $deb"
