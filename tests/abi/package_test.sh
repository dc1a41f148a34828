#!/usr/bin/env bash
# Makes the .debs and the source tarball with cpack and checks them as Debian would have them:
# libzpoly0 holds the shared object alone, libzpoly-dev the header, pkg-config and CMake files and
# the man pages; dependencies carry versions, the runtime has its shlibs file and ldconfig trigger,
# both carry the MIT copyright and a real maintainer; one man page per routine that man opens.
# Then unpacks both into a scratch root and builds the example host against them: with the header
# and the library from the packages, with pkg-config and with find_package(zpoly). The source
# tarball must unpack to zpoly-VERSION/ with the tree's files and nothing built.
set -euo pipefail
build=$1 src=$2 work=$3 cmake=$4 generator=$5
cpack=$(dirname "$cmake")/cpack
rm -rf "$work" && mkdir -p "$work"
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
fail() { echo "$*"; exit 1; }
runtime=$(ls "$work"/out/libzpoly0_*.deb) dev=$(ls "$work"/out/libzpoly-dev_*.deb)
[ "$(ls "$work"/out/*.deb | wc -l)" = 2 ] || fail "expected exactly the two packages libzpoly0 and libzpoly-dev"
# (grep -q on a pipe would stop reading at the match: the writer's SIGPIPE then fails the
# pipeline under pipefail, so the whole output is taken first)
field() { dpkg-deb --field "$1" "$2"; }
version=$(field "$runtime" Version)
[ "$(field "$runtime" Package)" = libzpoly0 ] && [ "$(field "$dev" Package)" = libzpoly-dev ]
[ "$(field "$dev" Version)" = "$version" ]
for deb in "$runtime" "$dev"; do
  [ "$(field "$deb" Maintainer)" = "zpoly developers <dev@zpoly.org>" ] || fail "maintainer of $deb: $(field "$deb" Maintainer)"
  deps=$(field "$deb" Depends)
  [ -n "$deps" ] || fail "no dependencies in $deb"
  IFS=',' read -ra items <<<"$deps"
  for d in "${items[@]}"; do
    grep -Eq '^ *[a-z0-9.+-]+ \((>=|=) [0-9][^)]*\) *$' <<<"$d" || fail "dependency without a version in $deb: '$d'"
  done
done
grep -qx "libzpoly0 (= $version)" <<<"$(field "$dev" Depends)" || fail "libzpoly-dev must depend on libzpoly0 (= $version)"
[ "$(field "$runtime" Section)" = libs ] && [ "$(field "$dev" Section)" = libdevel ]
ctl=$work/control && dpkg-deb -e "$runtime" "$ctl"
grep -qx "activate-noawait ldconfig" "$ctl/triggers" || fail "no ldconfig trigger in libzpoly0"
grep -Eqx "libzpoly 0 libzpoly0 \(>= $version\)" "$ctl/shlibs" || fail "no shlibs file in libzpoly0"

root=$work/root
dpkg-deb -x "$runtime" "$root"
dpkg-deb -x "$dev" "$root"
# what each package holds, and nothing else in the runtime
listing() { dpkg-deb --fsys-tarfile "$1" | tar t | grep -v '/$' | sed 's|^\./||'; }
rt=$(listing "$runtime") dv=$(listing "$dev")
unexpected=$(grep -Ev '^usr/lib/([^/]+/)?libzpoly\.so\.[0-9]+(\.[0-9]+)*$|^usr/share/doc/libzpoly0/copyright$' <<<"$rt" || true)
[ -z "$unexpected" ] || fail "libzpoly0 holds more than the shared object: $unexpected"
grep -Eq '^usr/lib/([^/]+/)?libzpoly\.so\.[0-9]+\.[0-9]+\.[0-9]+$' <<<"$rt" || fail "no shared object in libzpoly0"
for f in usr/include/zpoly.h usr/share/man/man3/polgcdext64s.3 usr/share/man/man3/zpoly.3 usr/share/doc/libzpoly-dev/copyright; do
  grep -qx "$f" <<<"$dv" || fail "missing in libzpoly-dev: $f"
done
for re in 'libzpoly\.so$' 'zpoly\.pc$' 'zpolyConfig\.cmake$' 'zpolyTargets\.cmake$'; do
  grep -Eq "$re" <<<"$dv" || fail "missing in libzpoly-dev: $re"
done
! grep -Eq 'libzpoly\.so\.[0-9]' <<<"$dv" || fail "the shared object is in libzpoly-dev"
for c in "$root/usr/share/doc/libzpoly0/copyright" "$root/usr/share/doc/libzpoly-dev/copyright"; do
  grep -q '^License: MIT$' "$c" && grep -q '^Copyright: 2026-2027 the zpoly developers$' "$c" &&
    grep -q 'Permission is hereby granted' "$c" || fail "no MIT copyright in $c"
done

# the man pages: one per routine, each with its own routine's name, none for fields or
# parameters, none a link, none with a name as generic as another library's
man3=$root/usr/share/man/man3
[ ! -e "$man3/zpoly.h.3" ] || fail "a page for the whole header"
for f in p d0 d1 shift inverse array seed mult monic transpose Reciprocal; do
  [ ! -e "$man3/$f.3" ] || fail "a man page named $f.3"
done
routines=$(grep -o '^ZPOLY_API [^(]*(' "$src/include/zpoly.h" | grep -v extern | sed -E 's/.*[ *]([A-Za-z_0-9]+)\($/\1/')
for r in $routines; do
  page=$r; [[ $r =~ (64s|32s)$ || $r == zpoly_* ]] || page=zpoly_$r
  [ -f "$man3/$page.3" ] || fail "no man page $page.3 for $r"
  grep -q "^$r \\\\- " "$man3/$page.3" || fail "$page.3 does not name $r"
done
[ "$(ls "$man3" | wc -l)" -ge "$(wc -w <<<"$routines")" ]
! grep -l '^\.so ' "$man3"/*.3 >/dev/null || fail "man pages that only point elsewhere"
if command -v man >/dev/null; then
  out=$(MANWIDTH=120 man -l "$man3/polroots64s.3" 2>&1)
  grep -q 'roots: deg(f)=%d' <<<"$out" && grep -q 'def(f)=%d  #roots=%d' <<<"$out" || fail "polroots64s.3 does not show its formats as they print"
  ! grep -q '\\[%#]' <<<"$out" || fail "literal backslashes in polroots64s.3"
  out=$(MANPATH=$root/usr/share/man MANWIDTH=120 man polgcdext64s 2>&1)
  grep -q 'polgcdext64s - ' <<<"$out" && grep -q 'PARAMETERS' <<<"$out" || fail "man polgcdext64s: $out"
  out=$(MANWIDTH=120 man -l "$build/docs/man/man3/polgcdext64s.3" 2>&1)
  grep -q 'polgcdext64s - ' <<<"$out" || fail "man -l in the build tree: $out"
fi
lib=$(find "$root" -name 'libzpoly.so.*.*' -print -quit)
pcdir=$(dirname "$(find "$root" -name zpoly.pc -print -quit)")
[ -n "$lib" ] && [ -n "$pcdir" ] && [ -n "$(find "$root" -name zpolyConfig.cmake)" ]

# the example host, compiled against the packaged header, loading the packaged library
cc -std=c99 -Wall -Wextra -Werror -I"$root/usr/include" "$src/examples/host.c" -ldl -o "$work/host"
out=$("$work/host" "$lib")
grep -q "all results as expected" <<<"$out"
# the same header and library found by pkg-config and by find_package
flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs zpoly)
cc -std=c99 -Wall -Wextra -Werror "$src/tests/abi/consumer/main.c" $flags -o "$work/pc_host"
LD_LIBRARY_PATH=$(dirname "$lib") "$work/pc_host" >/dev/null
"$cmake" -S "$src/tests/abi/consumer" -B "$work/cmake_host" -G "$generator" -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
"$cmake" --build "$work/cmake_host" >/dev/null
LD_LIBRARY_PATH=$(dirname "$lib") "$work/cmake_host/consumer" >/dev/null

"$cpack" --config "$build/CPackSourceConfig.cmake" -B "$work/src" >/dev/null
tarball=$(ls "$work"/src/*.tar.gz)
[ "$(basename "$tarball")" = "zpoly-$version.tar.gz" ] || fail "source tarball named $(basename "$tarball")"
listing=$(tar tzf "$tarball")
outside=$(grep -v "^zpoly-$version/" <<<"$listing" || true)
[ -z "$outside" ] || fail "source tarball entries outside zpoly-$version/: $(head -3 <<<"$outside")"
for f in CMakeLists.txt LICENSE README.md include/zpoly.h python/zpoly/__init__.py python/setup.py docs/Doxyfile.in docs/man_pages.py; do
  grep -qx "zpoly-$version/$f" <<<"$listing" || fail "missing in the source tarball: $f"
done
if grep -Eq "^zpoly-$version/(.*/)?(build/|[^/]*\.egg-info/|__pycache__/)|/\.git(/|$)" <<<"$listing"; then
  fail "build products in the source tarball"
fi
echo "packages made and checked; the example host builds and runs against the .debs"
