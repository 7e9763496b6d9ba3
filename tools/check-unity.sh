#!/usr/bin/env bash
# Checks that no unity batch of the program's libraries holds two file-local helpers of one name:
# in a batch, a call meant for one file's helper could take the other file's overload instead.
# Same-named helpers of one signature already fail to compile; this finds those of different
# signatures, from the symbols of each batch's object and the files their line tables name.
#
# usage: tools/check-unity.sh BUILD_DIR
# Prints every such name with its batch and ends with status 1 when there is one.
set -euo pipefail
build="${1:?usage: tools/check-unity.sh BUILD_DIR}"
status=0
while IFS= read -r -d '' object; do
    # name <tab> file of each file-local function; a name from two files of the batch clashes
    clashes="$(nm -C -l --defined-only "$object" 2>/dev/null | grep -v ")::" |
        sed -n 's/^[0-9a-f]* [tTdDbBrR] (anonymous namespace)::\([A-Za-z_][A-Za-z0-9_]*\)(.*\t\([^:]*\):[0-9]*$/\1\t\2/p' |
        sort -u | cut -f1 | uniq -d || true)"
    if [ -n "$clashes" ]; then
        status=1
        for name in $clashes; do
            echo "$object: file-local helper '$name' is defined by two files of one batch"
        done
    fi
done < <(find "$build" -path '*/Unity/*.o' -not -path '*/tests/*' -not -path '*/tools/*' -print0)
if [ "$status" -ne 0 ]; then
    echo "check-unity: give the helpers distinct names, or list one of the files in" \
        "ZIN_LIBRARY_SKIP_UNITY (CMakeLists.txt)" >&2
fi
exit "$status"
