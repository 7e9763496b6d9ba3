#!/usr/bin/env bash
# Sets up, builds and starts the editor. Arguments are passed to the editor.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/setup.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" --target zinfonia zintool
exec "$top/build/bin/zinfonia" "$@"
