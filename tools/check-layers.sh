#!/usr/bin/env bash
# Checks that the program's libraries depend one way only:
#   resources <- platform <- foundation <- score (model + notation) <- libraries, InstrMgr
#   <- sequencer <- editing <- interchange <- shell <- the programs, tests and benchmarks.
# libraries and InstrMgr stand side by side: neither uses the other.
#
# usage: tools/check-layers.sh [BUILD_DIR]
# Without a build folder only the sources are checked: no library folder includes a header of a
# higher (or side-by-side) library, and no library's CMakeLists.txt links one. With a build folder
# the built static libraries are checked too: no symbol a library leaves undefined is defined only
# by a higher (or side-by-side) library. Prints every breach and ends with status 1 when there is
# one.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-}"

# folder, library target, rank (equal ranks may not use each other)
layers="resources zin_resources 0
platform zin_platform 1
foundation zin_foundation 2
model zin_score 3
notation zin_score 3
libraries zin_libraries 4
InstrMgr zin_instrmgr 4
sequencer zin_sequencer 5
editing zin_editing 6
interchange zin_interchange 7
shell zin_shell 8
tools - 9"

status=0
cd "$top"

# ---- includes: #include "FOLDER/..." in the source folders
folders=$(echo "$layers" | awk '$3 < 9 {print $1}')
breaches=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z]+/' $folders \
        --include='*.h' --include='*.cpp' --include='*.in' 2>/dev/null |
    awk -v layers="$layers" '
    BEGIN {
        n = split(layers, rows, "\n")
        for (i = 1; i <= n; ++i) { split(rows[i], f, " "); rank[f[1]] = f[3]; lib[f[1]] = f[2] }
    }
    {
        split($0, parts, "/"); from = parts[1]
        match($0, /#[ \t]*include[ \t]*"[A-Za-z]+\//)
        to = substr($0, RSTART, RLENGTH); sub(/^.*"/, "", to); sub(/\/$/, "", to)
        if (!(to in rank) || lib[to] == lib[from]) next
        if (rank[to] >= rank[from]) print "include: " $0
    }')
if [ -n "$breaches" ]; then
    echo "$breaches"
    status=1
fi

# ---- CMake: the libraries each library's CMakeLists.txt names
for folder in $folders; do
    file="$folder/CMakeLists.txt"
    [ -f "$file" ] || continue
    grep -oE '\bzin_[a-z]+\b' "$file" | sort -u | awk -v layers="$layers" -v folder="$folder" '
    BEGIN {
        n = split(layers, rows, "\n")
        for (i = 1; i <= n; ++i) { split(rows[i], f, " "); rank[f[2]] = f[3]; if (f[1] == folder) own = f[2] }
    }
    ($1 in rank) && $1 != own && rank[$1] >= rank[own] { print "link: " folder "/CMakeLists.txt names " $1; bad = 1 }
    END { exit bad }' || status=1
done

# ---- symbols: what each built library leaves undefined and only a higher library defines
if [ -n "$build" ]; then
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    libs=$(echo "$layers" | awk '$2 != "-" && !seen[$2]++ {print $1, $2, $3}')
    while read -r folder target rank; do
        archive="$build/$folder/lib$target.a"
        if [ ! -f "$archive" ]; then
            echo "symbols: $archive is not built"
            status=1
            continue
        fi
        # mangled names: compared as they stand, demangled only to be shown
        nm --defined-only "$archive" 2>/dev/null | awk 'NF >= 3 && $2 ~ /^[TWVDBRtu]$/ { print $3 }' |
            sort -u >"$tmp/$target.def"
        nm -u "$archive" 2>/dev/null | awk 'NF >= 2 { print $2 }' | sort -u >"$tmp/$target.undef"
    done <<<"$libs"
    while read -r folder target rank; do
        [ -f "$tmp/$target.undef" ] || continue
        # what the library may use: its own symbols and those of every lower library
        cat "$tmp/$target.def" >"$tmp/allowed"
        while read -r _ other otherRank; do
            [ "$otherRank" -lt "$rank" ] && [ -f "$tmp/$other.def" ] && cat "$tmp/$other.def" >>"$tmp/allowed"
        done <<<"$libs"
        sort -u "$tmp/allowed" -o "$tmp/allowed"
        comm -23 "$tmp/$target.undef" "$tmp/allowed" >"$tmp/missing"
        while read -r _ other otherRank; do
            [ "$other" = "$target" ] || [ "$otherRank" -lt "$rank" ] && continue
            [ -f "$tmp/$other.def" ] || continue
            comm -12 "$tmp/missing" "$tmp/$other.def" | c++filt | sed "s/^/symbols: $target uses $other: /"
        done <<<"$libs" >"$tmp/found"
        if [ -s "$tmp/found" ]; then
            cat "$tmp/found"
            status=1
        fi
    done <<<"$libs"
fi

if [ "$status" -eq 0 ]; then
    echo "The libraries depend one way only."
fi
exit "$status"
