#!/usr/bin/env bash
# Fails when a folder includes a header of a folder above it: each folder may include only
# itself and the folders listed after it.
set -u
cd "$1"
declare -A allowed=(
  [platform]="platform"
  [dbf]="dbf platform"
  [analyser/core]="analyser/core dbf platform"
  [analyser/analysis]="analyser/analysis analyser/core dbf platform"
  [analyser/hypertext]="analyser/hypertext analyser/analysis analyser/core dbf platform"
  [analyser/database]="analyser/database analyser/hypertext analyser/analysis analyser/core dbf platform"
  [analyser/reports]="analyser/reports analyser/database analyser/hypertext analyser/analysis analyser/core dbf platform"
  [analyser/driver]="analyser/driver analyser/reports analyser/database analyser/hypertext analyser/analysis analyser/core dbf platform"
  [navigator]="navigator dbf platform"
  [exporter]="exporter dbf platform"
)
status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r included; do
      target=${included%/*}
      ok=0
      for permitted in ${allowed[$folder]}; do [ "$target" = "$permitted" ] && ok=1; done
      if [ $ok = 0 ]; then
        echo "$file includes $included, which lies above or beside $folder"
        status=1
      fi
    done < <(sed -n 's/^#include "\(.*\)"/\1/p' "$file")
  done
done
exit $status
