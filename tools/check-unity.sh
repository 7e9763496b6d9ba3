#!/usr/bin/env bash
# Checks that no unity batch of the program's libraries, tools and test programs holds two
# file-local helpers of one name (in an anonymous namespace or static):
# in a batch, a call meant for one file's helper could take the other file's overload instead.
# Same-named helpers of one signature already fail to compile; this finds those of different
# signatures, from the symbols of each batch's object and the files their line tables name.
#
# usage: tools/check-unity.sh BUILD_DIR
# Prints every such name with its batch and ends with status 1 when there is one.
set -euo pipefail
build="${1:?usage: tools/check-unity.sh BUILD_DIR}"
# One nm over every batch's object: nm starts slowly (it loads the linker plugins each time), so
# 130 runs of it took a minute of processor time where one takes a second.
objects=()
while IFS= read -r -d '' object; do
    objects+=("$object")
done < <(find "$build" -path '*/Unity/*.o' -print0)
status=0
# object <tab> name <tab> rest of each file-local function (in an anonymous namespace, or static:
# a local text symbol without a scope), from nm's listing of the objects given. nm heads each
# object's symbols with "OBJECT:" (but for a single object, which it does not name). The anonymous
# namespace's "(anonymous namespace)::" is shortened first, so that the lines left out as a
# function's own local entities (a lambda: "helper(int)::{lambda()#1}") are only those.
local_functions() {
    local single=""
    [ "$#" -eq 1 ] && single="$1"
    nm -C "${nm_flags[@]}" --defined-only "$@" 2>/dev/null |
        awk -v object="$single" '/^[0-9a-f]+ / { print object "\t" $0; next }
                                 /:$/ { object = substr($0, 1, length($0) - 1) }' |
        sed "s/^\([^\t]*\t[0-9a-f]* [tT] \)(anonymous namespace)::/\1@anon@::/" | grep -v ")::" |
        sed -n -e 's/^\([^\t]*\)\t[0-9a-f]* [tT] @anon@::\([A-Za-z_][A-Za-z0-9_]*\)\((.*\)$/\1\t\2\t\3/p' \
            -e 's/^\([^\t]*\)\t[0-9a-f]* t \([A-Za-z_][A-Za-z0-9_]*\)\((.*\)$/\1\t\2\t\3/p' || true
}
if [ "${#objects[@]}" -gt 0 ]; then
    # First, without line tables (looking them up is most of nm's time on the tests' large
    # objects): the objects where one name stands for two functions, overloads of one file or
    # helpers of two.
    nm_flags=()
    mapfile -t suspects < <(local_functions "${objects[@]}" | sort -u | cut -f1,2 | uniq -d |
        cut -f1 | sort -u)
    if [ "${#suspects[@]}" -gt 0 ]; then
        # Then the file of each of their functions: a name from two files of an object clashes.
        nm_flags=(-l)
        clashes="$(local_functions "${suspects[@]}" |
            sed -n 's/^\([^\t]*\t[^\t]*\)\t.*\t\([^:\t]*\):[0-9]*$/\1\t\2/p' |
            sort -u | cut -f1,2 | uniq -d || true)"
        while IFS=$'\t' read -r object name; do
            [ -n "$name" ] || continue
            status=1
            echo "$object: file-local helper '$name' is defined by two files of one batch"
        done <<<"$clashes"
    fi
fi
if [ "$status" -ne 0 ]; then
    echo "check-unity: give the helpers distinct names, or list one of the files in" \
        "ZIN_LIBRARY_SKIP_UNITY (CMakeLists.txt) or ZIN_UNITY_SKIP_<label> (tests/CMakeLists.txt)" >&2
fi
exit "$status"
