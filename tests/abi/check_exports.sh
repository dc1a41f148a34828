#!/usr/bin/env bash
# The dynamic symbol table of the library holds exactly the names the header declares, and no
# dynamic relocation refers to one of the library's own functions (so calls inside the library
# cannot be captured by a host defining the same name).
set -euo pipefail
lib=$1 header=$2

declared=$(grep -E '^ZPOLY_API ' "$header" |
  sed -E -e 's/^ZPOLY_API //' -e 's/\(.*//' -e 's/;.*//' | grep -oE '[A-Za-z_][A-Za-z0-9_]*$' | sort -u)
exported=$(nm -D --defined-only "$lib" | awk '{print $NF}' | sed 's/@.*//' |
  grep -v -E '^(_init|_fini|_edata|_end|__bss_start)$' | sort -u)

status=0
missing=$(comm -23 <(echo "$declared") <(echo "$exported"))
extra=$(comm -13 <(echo "$declared") <(echo "$exported"))
if [ -n "$missing" ]; then echo "declared but not exported:"; echo "$missing"; status=1; fi
if [ -n "$extra" ]; then echo "exported but not declared:"; echo "$extra"; status=1; fi

# The generator state is data and must stay interposable (a host may copy-relocate it).
funcs=$(nm -D --defined-only "$lib" | awk '$2 == "T" {print $NF}' | sed 's/@.*//' | sort -u)
relocs=$(readelf -rW "$lib" | awk 'NF >= 5 && $1 ~ /^[0-9a-f]+$/ {print $5}' | sed 's/@.*//' | sort -u)
bound=$(comm -12 <(echo "$funcs") <(echo "$relocs"))
if [ -n "$bound" ]; then echo "calls through the symbol table to the library's own functions:"; echo "$bound"; status=1; fi

[ "$status" = 0 ] && echo "exports: $(echo "$declared" | wc -l) names, header and library agree"
exit "$status"
