#!/usr/bin/env bash
# Builds the benchmarks in a Release tree (build-rel/, or $TESSARA_RELEASE_DIR), runs each
# beside its outside peer in the same round ($ROUNDS rounds, default 5) and prints a table of
# medians and ratios, with the load average over the run. Timings are those of the machine
# at the moment: run it when it is quiet.
#
# Both sides on the same basis: the same heap settings (the program's: freed memory kept),
# warm against warm (the median of the later runs in one process, each after new inputs)
# and cold against cold (the first run in a fresh process), CPU time beside wall time for
# the model, whose updates use several threads.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TESSARA_RELEASE_DIR:-build-rel}
rounds=${ROUNDS:-5}
runs=${RUNS:-7}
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
# The program's heap settings (platform/os/ProcessHeap.cpp), for the peers too.
export MALLOC_MMAP_THRESHOLD_=33554432 MALLOC_TRIM_THRESHOLD_=134217728

# One QBENCHMARK measurement: the milliseconds per iteration reported for program:function:row.
cxx() { # program selector iterations
  "$bench/$1" "$2" -iterations "$3" 2>/dev/null |
    awk '/msecs per iteration/ { gsub(",", "", $1); print $1; exit }'
}
# Per-run lines of a program ("RUN wall cpu" or "WAIT ms"), without the prefix.
lines() { # prefix program selector
  TESSARA_BENCH_RUNS=$runs "$bench/$2" "$3" 2>/dev/null | awk -v p="$1" '$1 == p { $1 = ""; print substr($0, 2) }'
}

# key|what|kind|arguments|goal
#   model: the C++ update (runs, by type and points) beside the numpy peer, per-run lines;
#   wait: the live page's forced wait, per-run lines;
#   bench: a QBENCHMARK figure beside a peer: another QBENCHMARK (@function) or a peer
#          script printing one figure per run (first cold, later warm); empty for none.
rows=(
  "type5_100001|residual and accuracy update, type 5, 100,001 x 4|model|5 100001|warm < peer, CPU <= 1.5 x peer"
  "type4_100001|whole accuracy update, type 4, 100,001 x 4|model|4 100001|warm < peer, CPU <= 1.5 x peer"
  "type5_16001|residual and accuracy update, type 5, 16,001 x 4|model|5 16001|warm < peer, CPU <= 1.5 x peer"
  "type4_16001|whole accuracy update, type 4, 16,001 x 4|model|4 16001|warm < peer, CPU <= 1.5 x peer"
  "type4_1601|whole accuracy update, type 4, 1,601 x 4|model|4 1601|"
  "type5_1601|residual and accuracy update, type 5, 1,601 x 4|model|5 1601|"
  "type4_201|whole accuracy update, type 4, 201 x 4|model|4 201|"
  "wait|live page forced wait, type 4, 100,001 x 4, one new calibration|wait||0 time-outs (>= 100 ms)"
  "setdata3|page -> MODEL.SetData(name, 2 x 16,001, false)|bench|bench_PageBridge setDataOfTwiceSixteenThousandNumbers 10 @bareSlotOfTheSameArray|< 15 ms, <= 1.1 x peer"
  "setdata2|page -> MODEL.SetData(name, 2 x 16,001)|bench|bench_PageBridge setDataWithTwoArguments 10 @bareSlotOfTheSameArray|<= 1.1 x peer"
  "getnewdata|MODEL.GetNewData, four series of 1,601 -> page|bench|bench_PageBridge getNewDataOfFourSeries 10|< 10 ms"
  "parse|page parse of a 100,001-point answer|bench|bench_PageBridge parseAnalyzerAnswer 3 benchmarks/peers/parse_peer.py|< 100 ms, <= 1.5 x peer"
  "saver|saving a 20 MB report until committed|bench|bench_VNAConfig untilCommitted 1 benchmarks/peers/save_peer.py @report|<= 2 x peer"
  "console|debug console shown, 100,000 messages|bench|bench_MarlowCheckerConsole hundredThousandMessages:console\\ shown 1|<= 2000 ms"
)

read -r load_start _ </proc/loadavg
for ((r = 1; r <= rounds; ++r)); do
  for row in "${rows[@]}"; do
    IFS='|' read -r key _ kind args _ <<<"$row"
    case "$kind" in
      model)
        read -r type points <<<"$args"
        lines RUN bench_VNAModelSweep "runs:type $type, $points points" >"$work/$key.cxx.$r" || true
        "$python" benchmarks/peers/accuracy_peer.py "$type" "$points" "$runs" >"$work/$key.peer.$r" || true
        ;;
      wait)
        lines WAIT bench_VNAModelSweep forcedWaitRuns >>"$work/$key.cxx" || true
        ;;
      bench)
        eval "set -- $args"
        program=$1 selector=$2 iterations=$3 peer=${4:-} extra=${5:-}
        cxx "$program" "$selector" "$iterations" >>"$work/$key.cxx" || true
        case "$peer" in
          "") ;;
          @*) cxx "$program" "${peer#@}" "$iterations" >>"$work/$key.bench" || true ;;
          *)
            if [ "$extra" = "@report" ]; then
              [ -f "$TESSARA_BENCH_REPORT" ] && "$python" "$peer" "$TESSARA_BENCH_REPORT" "$runs" >"$work/$key.peer.$r"
            else
              "$python" "$peer" "$runs" >"$work/$key.peer.$r"
            fi
            ;;
        esac
        ;;
    esac
  done
  echo "round $r of $rounds done" >&2
done
read -r load_end _ </proc/loadavg

printf '%s\n' "${rows[@]}" >"$work/rows"
# The table script comes on standard input, so the rows go through a file.
"$python" - "$work" "$rounds" "$runs" "$load_start" "$load_end" <<'PY'
import glob, statistics, sys
work, rounds, runs, load_start, load_end = sys.argv[1:]
med = statistics.median

def numbers(path):
    try:
        return [[float(x) for x in line.split()] for line in open(path) if line.strip()]
    except FileNotFoundError:
        return []

def per_round(key, side):
    """Per round: (cold wall, cold cpu, warm wall, warm cpu); cpu None when not printed."""
    out = []
    for path in sorted(glob.glob(f"{work}/{key}.{side}.*")):
        rows = numbers(path)
        if not rows:
            continue
        cpu = lambda r: r[1] if len(r) > 1 else None
        warm = rows[1:] or rows
        warm_cpu = [cpu(r) for r in warm if cpu(r) is not None]
        out.append((rows[0][0], cpu(rows[0]), med(r[0] for r in warm), med(warm_cpu) if warm_cpu else None))
    return out

def m(values):
    values = [v for v in values if v is not None]
    return med(values) if values else None

def f(v):
    return "-" if v is None else f"{v:.1f}"

def ratio(a, b):
    return "-" if a is None or b is None or b == 0 else f"{a / b:.2f}"

print("| what | ours warm | peer warm | ratio | ours cold | peer cold | ratio | CPU ours / peer (warm) | CPU ratio | goal |")
print("|---|---|---|---|---|---|---|---|---|---|")
for line in open(f"{work}/rows").read().splitlines():
    key, what, kind, _, goal = line.split("|")
    if kind == "model" or glob.glob(f"{work}/{key}.peer.*"):
        ours, peer = per_round(key, "cxx"), per_round(key, "peer")
        if kind != "model":
            # A QBENCHMARK figure is warm; its peer's runs give both.
            ours = [(None, None, v[0], None) for v in numbers(f"{work}/{key}.cxx")]
        o = [m(x[i] for x in ours) for i in range(4)]
        p = [m(x[i] for x in peer) for i in range(4)]
        cpu = f"{f(o[3])} / {f(p[3])}" if o[3] is not None else "-"
        print(f"| {what} | {f(o[2])} | {f(p[2])} | {ratio(o[2], p[2])} | {f(o[0])} | {f(p[0])} | "
              f"{ratio(o[0], p[0])} | {cpu} | {ratio(o[3], p[3])} | {goal} |")
    elif kind == "wait":
        waits = [v[0] for v in numbers(f"{work}/{key}.cxx")]
        if waits:
            late = sum(1 for w in waits if w >= 100.0)
            print(f"| {what} | {med(waits):.1f} (max {max(waits):.1f}) | - | - | - | - | - | - | - | "
                  f"{goal}: {late} of {len(waits)} timed out |")
        else:
            print(f"| {what} | n/a | - | - | - | - | - | - | - | {goal} |")
    else:
        ours = [v[0] for v in numbers(f"{work}/{key}.cxx")]
        peer = [v[0] for v in numbers(f"{work}/{key}.bench")]
        o, p = (med(ours) if ours else None), (med(peer) if peer else None)
        span = f" ({min(ours):.1f}-{max(ours):.1f})" if ours else ""
        print(f"| {what} | {f(o)}{span} | {f(p)} | {ratio(o, p)} | - | - | - | - | - | {goal} |")
print(f"\n{rounds} rounds of {runs} runs; each figure beside its peer in the same round; milliseconds."
      f" Load average (1 min) {load_start} at the start, {load_end} at the end.")
PY
