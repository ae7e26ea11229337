#!/usr/bin/env bash
# Checks that a program of the sanitized tree carries what its runs rely on: AddressSanitizer's
# runtime, UBSan's checks and libFuzzer's coverage hooks. Without this a tree built without
# its flags would pass every sanitized run while checking nothing.
# The game program is a launcher and the game's library: the runtime must be in the program,
# the checks and hooks in the code it runs (every file given).
# usage: instrumented.sh PROGRAM [LIBRARY...]
set -u
program=$1
status=0
if ! ASAN_OPTIONS=help=1 "$program" --version 2>&1 | grep -q "Available flags for AddressSanitizer"; then
    echo "$program: no AddressSanitizer runtime"
    status=1
fi
files=("${@:2}")
[ ${#files[@]} -gt 0 ] || files=("$program")
for file in "${files[@]}"; do
    symbols=$(nm "$file" 2>/dev/null)
    for wanted in __ubsan_handle_ __sanitizer_cov_trace_cmp; do
        if ! grep -q "$wanted" <<<"$symbols"; then
            echo "$file: no $wanted* (the sources were built without the sanitizers' flags)"
            status=1
        fi
    done
done
[ $status -eq 0 ] && echo "$program: ASan, UBSan and coverage hooks present"
exit $status
