#!/usr/bin/env bash
# Installs the built library into a scratch prefix, then finds it as a user would: with
# pkg-config from a C compile, and with find_package(zpoly) from a CMake project.
set -euo pipefail
build=$1 consumer=$2 work=$3 cmake=$4 generator=$5
rm -rf "$work" && mkdir -p "$work"
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

pcdir=$(dirname "$(find "$prefix" -name zpoly.pc -print -quit)")
flags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags --libs zpoly)
cc -std=c99 -Wall -Wextra -Werror "$consumer/main.c" $flags -o "$work/pc_host"
libdir=$(PKG_CONFIG_PATH=$pcdir pkg-config --variable=libdir zpoly)
LD_LIBRARY_PATH=$libdir "$work/pc_host"

"$cmake" -S "$consumer" -B "$work/cmake_host" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
"$cmake" --build "$work/cmake_host" >/dev/null
"$work/cmake_host/consumer"
echo "installed package found by pkg-config and find_package"
