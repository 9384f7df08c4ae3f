#!/usr/bin/env bash
# Fails, naming each file, when clang-format would change a C++ file of the project.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
else
    mapfile -t files < <(find app bench fuzz src tests tools -name '*.cpp' -o -name '*.h')
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! "$format" --dry-run -Werror "${files[@]}" 2>"$report"; then
    grep -oE '^[^: ]+\.(cpp|h):[0-9]+:' "$report" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
    echo "Run 'make format' (or clang-format -i on the files above)."
    exit 1
fi
