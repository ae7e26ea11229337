#!/usr/bin/env bash
# Runs one libFuzzer program for a while on its corpus and seeds, in its own work folder.
# usage: run_fuzzer.sh FUZZER WORK_DIR SECONDS DICT CORPUS_DIR [SEED_FILE_OR_DIR...]
#
# The seeds are copied into the work folder and read with the corpus folder; what the run
# finds new goes to WORK_DIR/found, a crashing input to WORK_DIR/crashes. Each run starts
# afresh from the seeds and the corpus, so the suite's short run is the same every time. TB_FUZZ_SECONDS, when set,
# replaces SECONDS (`make fuzz`). Exit status: libFuzzer's (0: no fault found).
set -u
fuzzer=$1 work=$2 seconds=${TB_FUZZ_SECONDS:-$3} dict=$4 corpus=$5
shift 5
name=$(basename "$fuzzer")
name=${name#fuzz_}

rm -rf "$work/seeds" "$work/found" "$work/crashes" "$work/tmp"
mkdir -p "$work/seeds" "$work/found" "$work/crashes" "$work/tmp"
for seed in "$@"; do
    [ -e "$seed" ] && cp -r "$seed" "$work/seeds/"
done
dirs=("$work/found" "$work/seeds")
[ -d "$corpus" ] && dirs+=("$corpus")

# The settings target writes its files under the temporary folder: keep them in the work one.
TMPDIR="$work/tmp" "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 \
    -dict="$dict" -artifact_prefix="$work/crashes/" -print_final_stats=1 "${dirs[@]}" \
    >"$work/log" 2>&1
status=$?
grep -E '^(#[0-9]+ +DONE|Done|stat::number_of_executed_units|stat::new_units_added)' "$work/log"
if [ $status -ne 0 ]; then
    tail -60 "$work/log"
    for found in "$work"/crashes/*; do
        [ -e "$found" ] || continue
        echo "fuzz $name: the input $found makes a fault; once it is fixed, add it to"
        echo "  tests/fuzz/corpus/$name/ so that every later run starts with it"
    done
fi
exit $status
