#!/usr/bin/env bash
# Builds the source package and the three binary packages from a copy of the
# source tree, as a Debian maintainer does (dpkg-buildpackage, which runs the
# package's own tests on a virtual display), then checks what the packages
# hold, how they relate, and that lintian finds nothing that is not overridden
# with its reason.
# Usage: debian_package.sh SOURCE_DIR WORK_DIR VERSION
set -euo pipefail
source=$1
work=$2
version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

debversion=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
[ "${debversion%-*}" = "$version" ] ||
  fail "debian/changelog's version $debversion is not the project's $version"
tree=$work/quorlview-$version
rm -rf "$work"
mkdir -p "$tree"
# The files a clone has (and those not yet committed), not what builds left.
if git -C "$source" rev-parse --show-toplevel >/dev/null 2>&1; then
  (cd "$source" && git ls-files -co --exclude-standard -z | xargs -0 tar -cf -) | tar -xf - -C "$tree"
else
  tar -C "$source" --exclude-vcs --exclude='./build*' --exclude='./obj-*' -cf - . | tar -xf - -C "$tree"
fi
# The upstream tarball is the tree without debian/, as a release's would be.
tar -C "$work" --exclude="quorlview-$version/debian" -cJf "$work/quorlview_$version.orig.tar.xz" "quorlview-$version"

# Level 4: a symbol the library gains or loses that debian/libquorlscript1.symbols
# does not list fails the build.
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$(nproc)" DPKG_GENSYMBOLS_CHECK_LEVEL=4 \
  dpkg-buildpackage -us -uc >"$work/build.log" 2>&1) || { tail -60 "$work/build.log"; fail "dpkg-buildpackage"; }
grep -E '^[0-9]+% tests passed' "$work/build.log" || fail "the package's build ran no test"

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
libdir=./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
major=${version%%.*}
viewer=$work/quorlview_${debversion}_$arch.deb
library=$work/libquorlscript${major}_${debversion}_$arch.deb
development=$work/libquorlscript-dev_${debversion}_$arch.deb
for deb in "$viewer" "$library" "$development" "$work/quorlview_$debversion.dsc"; do
  [ -f "$deb" ] || fail "not built: $(basename "$deb")"
done

# What each package holds.
contains() {  # DEB FILE...
  local deb=$1 contents
  shift
  contents=$(dpkg-deb -c "$deb")
  for file in "$@"; do
    grep -q " $file\$\| $file -> " <<<"$contents" || fail "not in $(basename "$deb"): $file"
  done
}
docs() {  # PACKAGE: the copyright, both changelogs
  local file
  for file in copyright changelog.gz changelog.Debian.gz; do printf './usr/share/doc/%s/%s ' "$1" "$file"; done
}
# docs' output is a list of paths: split on purpose.
# shellcheck disable=SC2046
contains "$viewer" ./usr/bin/quorlview ./usr/bin/qrlcheck ./usr/bin/quorlscript-language-server \
  ./usr/share/applications/quorlview.desktop ./usr/share/mime/packages/quorlview.xml \
  ./usr/share/icons/hicolor/scalable/apps/quorlview.svg ./usr/share/metainfo/io.github.quorlview.quorlview.metainfo.xml \
  ./usr/share/man/man1/quorlview.1.gz ./usr/share/man/man1/qrlcheck.1.gz \
  ./usr/share/man/man1/quorlscript-language-server.1.gz ./usr/share/locale/de/LC_MESSAGES/quorlview.mo \
  ./usr/share/gtksourceview-4/language-specs/quorlscript.lang ./usr/share/vim/vimfiles/syntax/quorlscript.vim \
  ./usr/share/nvim/site/plugin/quorlscript.lua ./usr/share/doc/quorlview/examples/inventory.qrl \
  ./usr/share/lintian/overrides/quorlview $(docs quorlview)
# shellcheck disable=SC2046
contains "$library" "$libdir/libquorlscript.so.$major" "$libdir/libquorlscript.so.$version" $(docs "libquorlscript$major")
# shellcheck disable=SC2046
contains "$development" "$libdir/libquorlscript.so" ./usr/include/quorlscript/quorlscript.h \
  ./usr/include/quorlscript/scriptrun.h ./usr/include/quorlscript/quorlscript_export.h \
  "$libdir/cmake/quorlscript/quorlscriptConfig.cmake" "$libdir/pkgconfig/quorlscript.pc" \
  ./usr/share/doc/libquorlscript-dev/examples/library/listvariables.cpp $(docs libquorlscript-dev)
dpkg-deb -c "$viewer" | grep -q 'libquorlscript\.so' && fail "the library is in the viewer's package"

# Their relations: computed from the binaries, and exact between each other.
field() { dpkg-deb -f "$1" "$2"; }
for deb in "$viewer" "$library" "$development"; do
  [ "$(field "$deb" Version)" = "$debversion" ] || fail "$(basename "$deb"): version"
done
for package in libwxgtk3.2-1 libwxbase3.2-1 libmimalloc2.0 libstdc++6 libc6; do
  grep -qF "$package" <<<"$(field "$viewer" Depends)" || fail "quorlview's Depends lacks $package"
done
# The programs carry the engine linked in: they need no library package.
field "$viewer" Depends | grep -q libquorlscript && fail "quorlview depends on the engine's package"
grep -qF "libquorlscript$major (= $debversion)" <<<"$(field "$development" Depends)" ||
  fail "libquorlscript-dev does not depend on its own library's version"
for deb in "$library" "$development"; do
  [ "$(field "$deb" Multi-Arch)" = same ] || fail "$(basename "$deb") is not Multi-Arch: same"
done
# The symbols file, with the upstream version each symbol came in.
symbols=$(dpkg-deb --ctrl-tarfile "$library" | tar -xOf - ./symbols)
grep -q "^libquorlscript.so.$major libquorlscript$major #MINVER#" <<<"$symbols" || fail "no symbols file"
grep -q "^ _Z14evaluatescript.*@Base $version\$" <<<"$symbols" || fail "the symbols file lacks evaluatescript"

# Debian's own checker on the source package and the binary ones, with its
# informational and pedantic tags: nothing, apart from what an override file
# in debian/ keeps with its reason.
lintian --display-info --pedantic --fail-on error,warning,info,pedantic "$work/quorlview_${debversion}_$arch.changes" ||
  fail "lintian finds faults"
echo "built and checked: $(cd "$work" && echo ./*.deb ./*.dsc)"
