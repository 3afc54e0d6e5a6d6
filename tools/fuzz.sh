#!/usr/bin/env bash
# Long fuzz runs, apart from build.sh's short ones.
#
#   tools/fuzz.sh TARGET RUNS [MAX_LEN]
#
# builds the libFuzzer targets (build/fuzz, or KABLAM_BUILD_DIR/fuzz), writes
# the seed corpora (tools/fuzz_seeds.py) and runs TARGET (skin_config_fuzz or
# wave_parse_fuzz) for RUNS inputs with its dictionary, one job, at the
# lowest priority, keeping what it learns in build/fuzz/corpus/TARGET. The
# log is build/fuzz/TARGET-long.log; the last lines say the count.
# Example: tools/fuzz.sh skin_config_fuzz 10000000 4096
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
target=${1:?target name}
runs=${2:?number of inputs}
max_len=${3:-4096}
out=${KABLAM_BUILD_DIR:-build}
case $out in /*) ;; *) out=$root/$out ;; esac

CC=clang CXX=clang++ cmake -S . -B "$out/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKABLAM_FUZZ=ON >/dev/null
cmake --build "$out/fuzz" -j2 --target "$target"
python3 tools/fuzz_seeds.py "$out/fuzz/seeds"
corpus=$out/fuzz/corpus/$target
mkdir -p "$corpus"
dict=()
[ -f "tests/fuzz/$target.dict" ] && dict=(-dict="tests/fuzz/$target.dict")
log=$out/fuzz/$target-long.log
echo "$target: $runs inputs, log in $log"
nice -n 19 "$out/fuzz/bin/$target" -runs="$runs" -max_len="$max_len" -print_final_stats=1 \
    "${dict[@]}" -artifact_prefix="$out/fuzz/$target-" "$corpus" "$out/fuzz/seeds/$target" \
    >"$log" 2>&1 && status=0 || status=$?
grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "$log" || true
if [ "$status" -ne 0 ]; then
    echo "$target: FAILED (exit $status), see $log"
    tail -n 30 "$log"
fi
exit "$status"
