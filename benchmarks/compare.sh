#!/usr/bin/env bash
# Builds the benchmarks in a Release tree (build-rel/, or $TESSARA_RELEASE_DIR), runs each
# beside its outside peer in alternating rounds ($ROUNDS, default 15) and prints a table of
# medians and ratios. Timings are those of the machine at the moment: run it when it is quiet.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${TESSARA_RELEASE_DIR:-build-rel}
rounds=${ROUNDS:-15}
jobs=${TESSARA_JOBS:-4}
python=/usr/bin/python3

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "$jobs" --target bench_VNAModelSweep bench_PageBridge bench_VNAConfig \
  bench_MarlowCheckerConsole -- --quiet

bench=$build/benchmarks
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export TESSARA_BENCH_REPORT=$work/report.orf

# One C++ measurement: the milliseconds per iteration QBENCHMARK reports for program:function:row.
cxx() { # program selector iterations
  "$bench/$1" "$2" -iterations "$3" 2>/dev/null |
    awk '/msecs per iteration/ { gsub(",", "", $1); print $1; exit }'
}
# One peer measurement: the first line the peer prints (the first, cold run in its process).
peer() {
  "$python" "$@" | head -1
}

rows=(
  "type5_100001|residual and accuracy update, type 5, 100,001 x 4|bench_VNAModelSweep|update:type 5, 100001 points|3|benchmarks/peers/accuracy_peer.py 5 100001|<= 100 ms and < peer"
  "type4_100001|whole accuracy update, type 4, 100,001 x 4|bench_VNAModelSweep|update:type 4, 100001 points|3|benchmarks/peers/accuracy_peer.py 4 100001|<= 100 ms and < peer"
  "type4_16001|whole accuracy update, type 4, 16,001 x 4|bench_VNAModelSweep|update:type 4, 16001 points|3|benchmarks/peers/accuracy_peer.py 4 16001|well under 100 ms"
  "type4_1601|whole accuracy update, type 4, 1,601 x 4|bench_VNAModelSweep|update:type 4, 1601 points|3|benchmarks/peers/accuracy_peer.py 4 1601|"
  "type4_201|whole accuracy update, type 4, 201 x 4|bench_VNAModelSweep|update:type 4, 201 points|3|benchmarks/peers/accuracy_peer.py 4 201|"
  "type5_16001|residual and accuracy update, type 5, 16,001 x 4|bench_VNAModelSweep|update:type 5, 16001 points|3|benchmarks/peers/accuracy_peer.py 5 16001|"
  "type5_1601|residual and accuracy update, type 5, 1,601 x 4|bench_VNAModelSweep|update:type 5, 1601 points|3|benchmarks/peers/accuracy_peer.py 5 1601|"
  "type5_201|residual and accuracy update, type 5, 201 x 4|bench_VNAModelSweep|update:type 5, 201 points|3|benchmarks/peers/accuracy_peer.py 5 201|"
  "wait|live page forced wait, type 4, 100,001 x 4|bench_VNAModelSweep|forcedWait|1||results inside the 100 ms wait"
  "setdata3|page -> MODEL.SetData(name, 2 x 16,001, false)|bench_PageBridge|setDataOfTwiceSixteenThousandNumbers|10|@overloaded|< 15 ms"
  "setdata2|page -> MODEL.SetData(name, 2 x 16,001)|bench_PageBridge|setDataWithTwoArguments|10|@bare|"
  "getnewdata|MODEL.GetNewData, four series of 1,601 -> page|bench_PageBridge|getNewDataOfFourSeries|10||< 10 ms"
  "parse|page parse of a 100,001-point answer|bench_PageBridge|parseAnalyzerAnswer|3|benchmarks/peers/parse_peer.py|< 100 ms every sample, <= 1.5 x peer"
  "saver|saving a 20 MB report until committed|bench_VNAConfig|untilCommitted|1|@report benchmarks/peers/save_peer.py|<= 2 x peer"
  "console|debug console shown, 100,000 messages|bench_MarlowCheckerConsole|hundredThousandMessages:console shown|1||<= 2000 ms"
)

for ((r = 1; r <= rounds; ++r)); do
  for row in "${rows[@]}"; do
    IFS='|' read -r key _ program selector iterations peerargs _ <<<"$row"
    cxx "$program" "$selector" "$iterations" >>"$work/$key.cxx" || true
    case "$peerargs" in
      "") ;;
      @bare) cxx bench_PageBridge bareSlotOfTheSameArray 10 >>"$work/$key.peer" || true ;;
      @overloaded) cxx bench_PageBridge bareSlotWithTwoOverloads 10 >>"$work/$key.peer" || true ;;
      @report*) [ -f "$TESSARA_BENCH_REPORT" ] && peer ${peerargs#@report } "$TESSARA_BENCH_REPORT" >>"$work/$key.peer" ;;
      *) peer $peerargs >>"$work/$key.peer" ;;
    esac
  done
  echo "round $r of $rounds done" >&2
done

# The rows go through a file: the table script itself comes on standard input.
printf '%s\n' "${rows[@]}" >"$work/rows"
"$python" - "$work" "$rounds" <<'PY'
import statistics, sys
work, rounds = sys.argv[1], sys.argv[2]
def read(path):
    try:
        return [float(x) for x in open(path).read().split()]
    except FileNotFoundError:
        return []
print("| what | ours: median (min-max) ms | peer: median ms | ratio | goal |")
print("|---|---|---|---|---|")
for line in open(f"{work}/rows").read().splitlines():
    key, what, _, _, _, _, goal = line.split("|")
    ours, peer = read(f"{work}/{key}.cxx"), read(f"{work}/{key}.peer")
    o = f"{statistics.median(ours):.1f} ({min(ours):.1f}-{max(ours):.1f})" if ours else "n/a"
    p = f"{statistics.median(peer):.1f}" if peer else "-"
    ratio = f"{statistics.median(ours) / statistics.median(peer):.2f}" if ours and peer else "-"
    print(f"| {what} | {o} | {p} | {ratio} | {goal} |")
print(f"\n{rounds} rounds; each figure beside its peer in the same round.")
PY
