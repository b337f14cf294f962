#!/usr/bin/env bash
# tintex convert against lcms2's transicc on one million Lab lines from standard input,
# Lab to XYZ: the ratio of their mean times (hyperfine) and the peak resident memory of
# each (/usr/bin/time -v). Uses the release build (built here when missing):
#   bench/cli_convert.sh [LINES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lines=${1:-1000000}
build="$root/build/release"
if [[ ! -x "$build/tools/tintex" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINTEX_TESTS=OFF -DTINTEX_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "${TINTEX_JOBS:-4}" --target tintex_cli kucmm >/dev/null
tintex="$build/tools/tintex"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The same values for both: L 0..100, a and b -100..100, two decimals.
awk -v n="$lines" 'BEGIN { srand(13); for (i = 0; i < n; i++)
  printf "%.2f %.2f %.2f\n", rand() * 100, rand() * 200 - 100, rand() * 200 - 100 }' > "$work/lab.txt"

tintex_cmd="$tintex convert --from lab --to xyz --format tsv --input - < $work/lab.txt > /dev/null"
transicc_cmd="transicc -n -i '*Lab' -o '*XYZ' < $work/lab.txt > /dev/null 2>&1"
hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$work/times.json" \
  -n tintex "$tintex_cmd" -n transicc "$transicc_cmd"

rss() { /usr/bin/time -v bash -c "$1" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'; }
python3 - "$work/times.json" "$(rss "exec $tintex_cmd")" "$(rss "exec $transicc_cmd")" "$lines" <<'PY'
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
tintex, transicc = results["tintex"], results["transicc"]
print(f"{sys.argv[4]} Lab lines: tintex {tintex:.3f} s, transicc {transicc:.3f} s, ratio {tintex / transicc:.2f}x")
print(f"peak RSS: tintex {int(sys.argv[2]) / 1024:.1f} MB, transicc {int(sys.argv[3]) / 1024:.1f} MB")
PY
