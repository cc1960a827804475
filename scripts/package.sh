#!/usr/bin/env bash
# Builds the Debian package of Noktavan from the source tree, in a build tree of its own, and
# prints the package's path as its last line:
#
#   scripts/package.sh            -> build-package/noktavan_VERSION_ARCH.deb
#
# The build is RelWithDebInfo with the install prefix /usr (so the preview module goes to
# /usr/lib/<multiarch>/noktavan) and no tests; the installed programs are stripped. The flags are
# those of scripts/build.sh, and the build tree lies beside build/ (one level below the sources,
# so the compiler sees the same relative paths): the shared compiler cache serves most objects.
# The package's control data comes from packaging/debian/: control.in (dependencies filled in
# by dpkg-shlibdeps, plus what Qt loads at run time without linking it), copyright and changelog.
#
# Environment: NOKTAVAN_PACKAGE_DIR (default build-package/), NOKTAVAN_MAINTAINER ("Name <mail>",
# default the changelog's signer). Needs cmake, ninja, scdoc, dpkg-dev (scripts/setup.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${NOKTAVAN_PACKAGE_DIR:-$top/build-package}
me=$(basename "$0")
die() { echo "$me: $*" >&2; exit 1; }
for tool in cmake ninja scdoc objcopy dpkg-shlibdeps dpkg-deb dpkg-architecture gzip; do
  command -v "$tool" >/dev/null || die "'$tool' is not installed (scripts/setup.sh installs it)"
done

packaging=$top/packaging/debian
build=$out
stage=$out/stage
mkdir -p "$out"

# The changelog's newest entry: its version must be the project's, and its date is the
# package's time stamp (manual pages, file times), so the same source gives the same package.
changelog_version=$(sed -n '1s/^noktavan (\([^)]*\)).*/\1/p' "$packaging/changelog")
changelog_date=$(sed -n 's/^ -- .*>  //p' "$packaging/changelog" | head -n 1)
changelog_signer=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$packaging/changelog" | head -n 1)
SOURCE_DATE_EPOCH=$(date -d "$changelog_date" +%s) || die "bad date in $packaging/changelog: '$changelog_date'"
export SOURCE_DATE_EPOCH

# Immediate binding is a link flag only, so it costs no cache hits.
cmake -G Ninja -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DNOKTAVAN_BUILD_BENCHMARKS=OFF \
  -DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,now -DCMAKE_MODULE_LINKER_FLAGS=-Wl,-z,now >/dev/null
cmake --build "$build" >&2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || die "no project version in $build/CMakeCache.txt"
[[ $version == "$changelog_version" ]] ||
  die "the project's version is $version but packaging/debian/changelog's newest entry is $changelog_version"
metainfo=$top/src/app/io.github.noktavan.Noktavan.metainfo.xml
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[[ $release == "$version" ]] ||
  die "the project's version is $version but the newest release in $(basename "$metainfo") is '$release'"
arch=$(dpkg-architecture -qDEB_HOST_ARCH)

rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --strip >/dev/null
# What strip leaves of the compiler's and linker's notes, as Debian's own packages drop it.
find "$stage/usr/bin" "$stage/usr/lib" -type f -exec objcopy --remove-section=.comment --remove-section=.note {} \;
doc=$stage/usr/share/doc/noktavan
install -d "$doc"
install -m 0644 "$packaging/copyright" "$doc/copyright"
# A native package's changelog: changelog.gz, compressed without a name or time in the header.
gzip -9n <"$packaging/changelog" >"$doc/changelog.gz"
find "$stage/usr/share/man" -type f -name '*.[1-9]' -exec gzip -9n {} +

# Run-time dependencies: the libraries the programs and the module link (dpkg-shlibdeps needs a
# debian/control to read, hence the scratch folder), then what Qt loads without linking: its
# Turkish texts (qt6-translations-l10n) and a sans font for the captions. Of Qt's plugins the
# program uses the xcb platform (in libqt6gui6, PNG is built in), the SVG icon engine and image
# plugin for the preview's buttons (libqt6svg6) and the CUPS print plugin (libqt6printsupport6);
# the module links all three libraries today, and the SVG one is named even should that change.
scratch=$out/shlibdeps
rm -rf "$scratch"
mkdir -p "$scratch/debian"
printf 'Source: noktavan\n\nPackage: noktavan\nArchitecture: any\n' >"$scratch/debian/control"
mapfile -t objects < <(find "$stage/usr/bin" "$stage/usr/lib" -type f \( -perm -u+x -o -name '*.so' \))
((${#objects[@]} >= 3)) || die "expected two programs and the preview module in $stage, found: ${objects[*]}"
shlibs=$(cd "$scratch" && dpkg-shlibdeps -O "${objects[@]}" 2>"$scratch/warnings") ||
  { cat "$scratch/warnings" >&2; die "dpkg-shlibdeps failed"; }
shlibs=${shlibs#shlibs:Depends=}
[[ -n $shlibs ]] || die "dpkg-shlibdeps found no dependencies"
depends=$shlibs
[[ $depends == *libqt6svg6* ]] || depends+=", libqt6svg6"
depends+=", qt6-translations-l10n, fonts-dejavu-core | fonts-liberation2"

# File times from the changelog; the control data and checksums.
find "$stage" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
install -d "$stage/DEBIAN"
installed_size=$(du -s -k --apparent-size --exclude=DEBIAN "$stage" | cut -f1)
maintainer=${NOKTAVAN_MAINTAINER:-$changelog_signer}
sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" -e "s|@MAINTAINER@|$maintainer|" \
  -e "s|@INSTALLED_SIZE@|$installed_size|" -e "s/@DEPENDS@/$depends/" \
  "$packaging/control.in" >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -type d -exec chmod 0755 {} +

deb=$out/noktavan_${version}_$arch.deb
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
