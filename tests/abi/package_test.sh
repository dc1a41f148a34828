#!/usr/bin/env bash
# Makes the .deb and the source tarball with cpack, unpacks the .deb into a scratch root and builds
# the example host against it: with the header and the library from the package, with pkg-config
# and with find_package(zpoly).
set -euo pipefail
build=$1 src=$2 work=$3 cmake=$4 generator=$5
cpack=$(dirname "$cmake")/cpack
rm -rf "$work" && mkdir -p "$work"
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
deb=$(ls "$work"/out/*.deb)
# (grep -q on a pipe would stop reading at the match: the writer's SIGPIPE then fails the
# pipeline under pipefail, so the whole output is taken first)
grep -q "Package: zpoly" <<<"$(dpkg-deb --info "$deb")"
root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/include/zpoly.h usr/share/man/man3/zpoly.h.3 usr/share/man/man3/polgcdext64s.3; do
  [ -e "$root/$f" ] || { echo "missing in the package: $f"; exit 1; }
done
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
listing=$(tar tzf "$tarball")
for f in CMakeLists.txt include/zpoly.h python/zpoly/__init__.py docs/Doxyfile.in; do
  grep -q "/$f\$" <<<"$listing" || { echo "missing in the source tarball: $f"; exit 1; }
done
if grep -q "/build/" <<<"$listing"; then echo "build tree in the source tarball"; exit 1; fi
echo "packages made; the example host builds and runs against the .deb"
