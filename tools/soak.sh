#!/usr/bin/env bash
# Long random-edit soaks (zintool soak): every seed of a range, many steps each, on a new piano
# score and on the imports of public MIDI files. Each failure prints its seed and a `zintool edit`
# command line that replays it; the script goes on with the next seed and ends with status 1 when
# any failed.
#
#   tools/soak.sh [FIRST_SEED [LAST_SEED [STEPS]]]     (defaults 1, 20, 300)
#
# ZINTOOL names the tool (default: build-test/bin/zintool); SOAK_FILES the inputs instead of the
# piano score and the three MIDI files; SOAK_JOBS how many soaks run at once (default 2);
# SOAK_OPTIONS more options for each soak (--shrink cuts a failing run down).
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
tool="${ZINTOOL:-$top/build-test/bin/zintool}"
first="${1:-1}"
last="${2:-20}"
steps="${3:-300}"
jobs="${SOAK_JOBS:-2}"
export QT_QPA_PLATFORM=offscreen ZIN_TEST_MODE=1 ASAN_OPTIONS=detect_leaks=0

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ -n "${SOAK_FILES:-}" ]; then
    read -r -a files <<<"$SOAK_FILES"
else
    "$tool" new --type piano "$work/piano.zin" >/dev/null || exit 1
    midi="$top/../shared/testdata/midi"
    files=("$work/piano.zin" "$midi/test-c-major-scale.mid" "$midi/test-multichannel-chords-1.mid"
           "$midi/test-karaoke-kar.mid")
fi

# One soak: its output goes to a file of its own, printed when it failed.
soak() {
    local file="$1" seed="$2" out
    out="$work/$(basename "$file").$seed.txt"
    # shellcheck disable=SC2086
    if "$tool" soak "$file" --seed "$seed" --steps "$steps" ${SOAK_OPTIONS:-} >"$out" 2>&1; then
        echo "ok   $(basename "$file") seed $seed"
    else
        echo "FAIL $(basename "$file") seed $seed"
        cat "$out"
        return 1
    fi
}
export -f soak
export tool steps work

status=0
for file in "${files[@]}"; do
    seq "$first" "$last" | xargs -P "$jobs" -I{} bash -c 'soak "$0" {}' "$file" || status=1
done
exit $status
