#!/usr/bin/env bash
# The folders of the game's code form layers, and a file may include only from
# its own layer or a lower one (docs/architecture.md). This lists every
# #include of a project header that reaches up a layer, with its file and line,
# and fails if there is any; a folder of C++ code missing from the table below
# fails too, so a new folder gets its place before its first include.
#   tests/check_include_layers.sh [PROJECT_DIR]
# Tests, benchmarks and fuzz targets sit above everything and are not checked.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# Layer of each top-level folder, lowest first. platform/ (with platform/media/)
# and art/ are the bottom.
declare -A layer=(
  [platform]=0 [art]=0
  [shell]=1 [effects]=1
  [selection]=2 [studio]=2
  [contest]=3 [rewards]=3 [runner]=3 [economy]=3
  [game]=4
  [apps]=5 [web]=5
)
exempt=" tests bench fuzz "

include_re='include[[:space:]]*["<]([^">]*)[">]'
status=0
checked=0
mapfile -t files < <(find . -path ./.git -prune -o -path './build*' -prune -o -path ./web/node_modules -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | LC_ALL=C sort)

for file in "${files[@]}"; do
  top=${file%%/*}
  [[ $exempt == *" $top "* ]] && continue
  checked=$((checked + 1))
  if [[ -z ${layer[$top]+set} ]]; then
    echo "$file: folder $top/ has no layer; give it one in tests/check_include_layers.sh and docs/architecture.md"
    status=1
    continue
  fi
  while IFS=: read -r line text; do
    [[ $text =~ $include_re ]] || continue
    target=${BASH_REMATCH[1]}
    if [[ $target == ../* || $target == */../* ]]; then
      echo "$file:$line: includes $target; name headers from the project folder"
      status=1
      continue
    fi
    to=${target%%/*}
    [[ $target == */* && -n ${layer[$to]+set} ]] || continue
    if ((layer[$to] > layer[$top])); then
      echo "$file:$line: includes $target ($to/ is above $top/)"
      status=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" || true)
done

if ((status == 0)); then
  echo "no include reaches up a layer ($checked files)"
fi
exit $status
