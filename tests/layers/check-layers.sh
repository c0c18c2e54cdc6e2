#!/usr/bin/env bash
# The folders of Fremddatei/ form layers that point one way: a file may include headers of
# its own folder and of folders on a lower layer, never of its own layer's neighbours or of a
# layer above. Prints every include that breaks this and fails when there is one.
set -euo pipefail
root=${1:?usage: check-layers.sh SOURCE_ROOT}

declare -A layer=(
  [store]=0
  [session]=1
  [validation]=2
  [importing]=3
  [dtaus]=4
  [freeimport]=5
  [execution]=6 [results]=6 [utilities]=6
  [app]=7
)

cd "$root"
broken=0
while IFS=: read -r file _ include; do
  from=${file#Fremddatei/}; from=${from%%/*}
  to=${include#*\"Fremddatei/}; to=${to%%/*}
  [[ $from == "$to" ]] && continue
  if [[ -z ${layer[$from]+x} || -z ${layer[$to]+x} ]]; then
    echo "$file: folder without a layer: $from -> $to"; broken=1
  elif ((layer[$to] >= layer[$from])); then
    echo "$file includes $to (layer ${layer[$to]}) from $from (layer ${layer[$from]})"; broken=1
  fi
done < <(grep -rnE '^#include "Fremddatei/' Fremddatei --include='*.h' --include='*.cpp')
exit $broken
