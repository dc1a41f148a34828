#!/usr/bin/env bash
# The floors of src/: every `#include "ROOM/..."` of a file in src/ROOM0/ names a room that ROOM0
# may read. Includes run downward only:
#   field  <-  simd  <-  kernels (with the transform engine)  <-  poly  <-  gcd  <-  roots, bivar,
#   taylor, ext, algebra; and gcd, roots  <-  factor
# multipoint stands on poly, and wideint reads field alone. threads (the pool) reads nothing of
# the library and may be read from kernels up. Above kernels the vector code is reached only through the kernel
# faces (no room above kernels includes simd/). A room of src/ missing here fails too, so that a
# new room is given its floor on purpose.
#
# Usage: include_order.sh SRC_DIR. Prints every include that runs against the order and exits 1.
set -euo pipefail
src=${1:?usage: include_order.sh SRC_DIR}

declare -A may=(
  [field]="field"
  [simd]="field simd"
  [threads]="threads"
  [kernels]="field simd threads kernels"
  [poly]="field threads kernels poly"
  [gcd]="field threads kernels poly gcd"
  [roots]="field threads kernels poly gcd roots"
  [bivar]="field threads kernels poly gcd bivar"
  [taylor]="field threads kernels poly gcd taylor"
  [ext]="field threads kernels poly gcd ext"
  [algebra]="field threads kernels poly gcd algebra"
  [multipoint]="field threads kernels poly multipoint"
  [factor]="field threads kernels poly gcd roots factor"
  [wideint]="field wideint"
)

bad=0
for dir in "$src"/*/; do
  room=$(basename "$dir")
  if [[ -z ${may[$room]+x} ]]; then
    echo "src/$room/: a room without a floor in tests/layers/include_order.sh"
    bad=1
    continue
  fi
done

while IFS= read -r line; do
  file=${line%%:*}
  rest=${line#*:}
  num=${rest%%:*}
  inc=${rest#*:}
  rel=${file#"$src"/}
  room=${rel%%/*}
  [[ -n ${may[$room]+x} ]] || continue  # files at the top of src/ (none today) belong to no room
  [[ $inc =~ \"([^\"/]+)/ ]] || continue
  target=${BASH_REMATCH[1]}
  case " ${may[$room]} " in
    *" $target "*) ;;
    *) echo "src/$rel:$num: $room/ may not include $target/ ($inc)"; bad=1 ;;
  esac
done < <(grep -rnE --include='*.hpp' --include='*.cpp' --include='*.inc' --include='*.h' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$src" || true)

if [[ $bad -ne 0 ]]; then
  echo "includes against the order of the floors of src/ (see tests/layers/include_order.sh)"
  exit 1
fi
echo "every include of src/ runs downward"
