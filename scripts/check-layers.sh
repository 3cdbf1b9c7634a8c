#!/usr/bin/env bash
# Checks that the source folders reach one another in one direction only, as the build links them:
# a folder includes only headers of folders below it, and its library calls only functions defined
# in libraries below it (calls up go through the seams a higher folder hands down, which are no
# calls by name). Prints every include and every call that reaches up or across, and fails when
# there is one.
#   scripts/check-layers.sh [build folder, default build/]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-${QUORVEL_BUILD_DIR:-$top/build}}
declare -A level=([platform]=0 [core]=1 [login]=1 [watchdog]=1 [hl7]=2 [engine]=3 [refdata]=3 [shell]=4 [app]=5)
below() { [ -n "${level[$2]+x}" ] && [ "${level[$2]}" -lt "${level[$1]}" ]; }
status=0

for dir in "${!level[@]}"; do
  [ -d "$top/src/$dir" ] || continue
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*#include "([a-z0-9]+)\/.*/\1/' <<<"$text")
    if [ "$target" != "$dir" ] && ! below "$dir" "$target"; then
      echo "${file#"$top"/}:$line: $dir includes $target"
      status=1
    fi
  done < <(grep -rnE '^#include "[a-z0-9]+/' "$top/src/$dir" || true)
done

# The calls by name: each library's undefined symbols, and which library defines them. The shared
# ones (platform, the log-in module) may keep symbols undefined until they are loaded, so they are
# read too. A library that is not built fails the check: it would pass unread.
declare -A definer=()
libs=(platform:bin/libquorvel_platform.so login:bin/libQuorvel_User.so)
for dir in core hl7 engine refdata shell watchdog; do libs+=("$dir:src/$dir/libquorvel_$dir.a"); done
symbols() { case $1 in *.so) nm -D -C "${@:2}" "$1" ;; *) nm -C "${@:2}" "$1" ;; esac 2>/dev/null; }
for entry in "${libs[@]}"; do
  dir=${entry%%:*}
  lib=$build/${entry#*:}
  if [ ! -f "$lib" ]; then
    echo "not built: $lib"
    exit 2
  fi
  while read -r sym; do [ -n "$sym" ] && definer[$sym]=$dir; done < <(symbols "$lib" --defined-only -g | awk 'NF>=3 && $2 ~ /[TWVBDR]/ {$1=""; $2=""; sub(/^  /,""); print}' | sort -u)
done
for entry in "${libs[@]}"; do
  dir=${entry%%:*}
  lib=$build/${entry#*:}
  while read -r sym; do
    [ -n "$sym" ] || continue
    owner=${definer[$sym]:-}
    [ -n "$owner" ] && [ "$owner" != "$dir" ] || continue
    if ! below "$dir" "$owner"; then
      echo "$dir calls $owner: $sym"
      status=1
    fi
  done < <(symbols "$lib" -u | awk '{$1=""; sub(/^ /,""); print}' | sort -u)
done

[ "$status" = 0 ] && echo "no include and no call reaches up or across"
exit "$status"
