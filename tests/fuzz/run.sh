#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a number of seconds each.
#   tests/fuzz/run.sh <fuzz build folder> <seconds> [target name...]
# A target first runs every input of its seed corpus (tests/fuzz/corpus/<name>/), then fuzzes. Inputs it
# finds go to <build>/fuzz-corpus/<name>/, never into the source tree; a crash leaves its input in
# <build>/fuzz-crashes/ and fails the run. FUZZ_TIMEOUT (seconds, 60) bounds one input; a loaded machine
# can stall a sanitizer build for tens of seconds.
set -uo pipefail
build=${1:?fuzz build folder}
seconds=${2:?seconds per target}
shift 2
source_folder=$(cd "$(dirname "$0")" && pwd)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for binary in "$build"/fuzz/*_fuzz; do
        [ -x "$binary" ] && targets+=("$(basename "$binary" _fuzz)")
    done
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets in $build/fuzz" >&2; exit 1; }

failed=()
for name in "${targets[@]}"; do
    binary=$build/fuzz/${name}_fuzz
    seeds=$source_folder/corpus/$name
    work=$build/fuzz-corpus/$name
    crashes=$build/fuzz-crashes
    mkdir -p "$work" "$crashes" "$seeds"
    dictionary=()
    [ -f "$source_folder/$name.dict" ] && dictionary=(-dict="$source_folder/$name.dict")
    echo "== fuzz $name for ${seconds}s"
    if ! "$binary" "${dictionary[@]}" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-60}" -rss_limit_mb=2560 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes/$name-" "$work" "$seeds" \
        >"$build/fuzz-$name.log" 2>&1; then
        tail -n 60 "$build/fuzz-$name.log" >&2
        failed+=("$name")
    else
        grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done )" "$build/fuzz-$name.log" || true
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: failed: ${failed[*]} (inputs in $build/fuzz-crashes/)" >&2
    exit 1
fi
