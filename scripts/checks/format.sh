#!/usr/bin/env bash
# Fails when a C++ file of ours is not as clang-format would write it; lists the files.
set -euo pipefail
cd "$(dirname "$0")/../.."
mapfile -t files < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 2>/dev/null || true)
if [ ${#files[@]} -eq 0 ]; then
  mapfile -t files < <(find src tests bench fuzz -name '*.h' -o -name '*.cpp')
fi
bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'not clang-format clean: %s\n' "${bad[@]}"
  echo "fix with: clang-format -i <file>"
  exit 1
fi
echo "format: ${#files[@]} files clean"
