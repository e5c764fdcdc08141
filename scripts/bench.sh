#!/usr/bin/env bash
# Installs what is missing, builds every benchmark under bench/ in a Release build and runs them
# (the relay's load through wrk and bench/bench_relay.py), then prints one table: each figure beside the floor measured in the same run, the ratio, the
# target and whether it is met. Ratios hold on a busy machine; absolute figures less so.
# Usage: scripts/bench.sh            (REPS=5 repetitions, medians; JOBS=2 build jobs)
# The build lives in build-bench/; the data files the benchmarks need are written once into
# build-bench/bench-data/ and reused; results go to build-bench/bench-results/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

build=build-bench
reps=${REPS:-5}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target benchmarks

out="$build/bench-results"
mkdir -p "$out"
rm -f "$out"/*.json

# Repetitions run in random order, so that a figure and its floor meet the same disturbances.
gbench() {
  local name=$1
  shift
  echo "== $name" >&2
  "$build/bench/$name" "$@" --benchmark_repetitions="$reps" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$name.json" --benchmark_out_format=json
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
started=$SECONDS
gbench bench_pay
gbench bench_reports --benchmark_filter='^year/'
gbench bench_search
gbench bench_totals
gbench bench_billslip
gbench bench_startup
gbench bench_server
echo "== bench_cloudsync" >&2
"$build/bench/bench_cloudsync" --json "$out/bench_cloudsync.json"
echo "== bench_liveroundtrip" >&2
"$build/bench/bench_liveroundtrip" --json "$out/bench_liveroundtrip.json"
echo "== bench_relay" >&2
python3 bench/bench_relay.py "$build/server/kelvora-server" "$out/bench_relay.json"
echo "== bench_startup_ui" >&2
"$build/bench/bench_startup_ui" $((reps * 4 + 1)) --json "$out/bench_startup_ui.json"

machine=$(
  model=$(sed -n 's/^model name\s*:\s*//p' /proc/cpuinfo | head -1)
  mem=$(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo)
  os=$(. /etc/os-release && echo "$PRETTY_NAME")
  echo "$model, $(nproc) cores, $mem RAM, $os, Linux $(uname -r), load average before: $load_before"
)

python3 - "$out" "$machine" "$((SECONDS - started))" <<'PY' | tee "$out/table.md"
import json, sys, pathlib

out, machine, seconds = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
SCALE = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

def medians(name, clock):
    """Run name to its median in milliseconds, on the given clock (real_time or cpu_time)."""
    data = json.loads((out / f"{name}.json").read_text())
    found = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median":
            found[b["run_name"]] = b[clock] * SCALE[b["time_unit"]]
    return found

def pick(found, prefix):
    """The one median whose run name starts with prefix (names may carry "/iterations:N")."""
    [value] = [v for k, v in found.items() if k.startswith(prefix)]
    return value

def ms(x):
    if x >= 100: return f"{x:.0f} ms"
    if x >= 1: return f"{x:.2f} ms"
    if x >= 0.001: return f"{x * 1000:.1f} µs"
    return f"{x * 1e6:.0f} ns"

rows = []
def row(figure, measured, floor, target, met, unit=ms):
    ratio = f"{measured / floor:.2f}" if floor else "—"
    rows.append((figure, unit(measured), unit(floor) if floor else "—", ratio, target,
                 "yes" if met else "**no**"))

pay = medians("bench_pay", "real_time")
p, f = pick(pay, "pay/pay of a three-line order"), pick(pay, "pay/floor: one insert")
row("`pay` of a three-line order, 500,000 bills (wall)", p, f, "≤ 1.5 × floor", p / f <= 1.5)

rep = medians("bench_reports", "cpu_time")
floor = rep.pop("year/floor: store fetch + lines read")
slowest = max(rep, key=rep.get)
r = rep[slowest]
row(f"Slowest report over a year, 109,500 bills: {slowest.split('/', 1)[1]}", r, floor,
    "≤ 1.5 × floor, < 1 s", r / floor <= 1.5 and r < 1000)

search = medians("bench_search", "cpu_time")
items = {k: v for k, v in search.items() if k.startswith("search/searchItems")}
worst = max(items, key=items.get)
query = worst.split(" ", 1)[1]
s = items[worst]
row(f"`searchItems`, 5,000 items, slowest query {query}", s,
    search[f"search/floor: lower-case scan {query}"], "< 1 ms", s < 1)

tot = medians("bench_totals", "cpu_time")
for menu in ("120-item", "5,000-item"):
    t = tot[f"totals/calcTotals, 50 lines, {menu} menu"]
    row(f"`calcTotals`, 50-line cart, {menu} menu", t, None, "< 5 µs", t < 0.005)

slip = medians("bench_billslip", "cpu_time")
b = slip["billslip/buildBill, 346 x 600 logo"]
row("`buildBill` with a 346 × 600 logo", b, None, "< 5 ms", b < 5)

ui = json.loads((out / "bench_startup_ui.json").read_text())
a, bare = ui["app"], ui["bare"]
row("Start-up to the PIN screen's first frame, a year of bills (wall)", a["ms"], bare["ms"],
    "≤ 1.5 × floor", a["ms"] / bare["ms"] <= 1.5)
row("Start-up, processor time of the process", a["cpu_ms"], bare["cpu_ms"], "(information)", True)
row("Resident memory at that frame", a["rss_mb"], bare["rss_mb"], "< 120 MB", a["rss_mb"] < 120,
    unit=lambda x: f"{x:.1f} MB")

op = medians("bench_startup", "cpu_time")
o = op["open/open and load"]
row("Open the store and load the state, a year of bills", o, op["open/floor: bare open"],
    "(information)", True)

srv = json.loads((out / "bench_server.json").read_text())["benchmarks"]
def server(prefix, counter=None):
    """Median of a server run: its wall time in ms, or one of its counters."""
    [b] = [b for b in srv if b.get("aggregate_name") == "median" and b["run_name"].startswith(prefix)]
    return b[counter] if counter else b["real_time"] * SCALE[b["time_unit"]]

per_s = lambda x: f"{x:,.0f}/s"
hz, pl, ps, fl = ("server/floor: healthz", "server/pull of 500 changes/",
                  "server/push of 200 changes", "server/pull of 500 changes during")
row("Server `/sync/pull`, a page of 500 changes (wall)", server(pl), server(hz), "< 20 ms",
    server(pl) < 20)
row("Server `/sync/pull`, p99 (wall)", server(pl, "p99_ms"), server(hz, "p99_ms"), "< 50 ms",
    server(pl, "p99_ms") < 50)
row("Server `/sync/push` of 200 changes, one synced commit (wall)", server(ps), server(hz),
    "< 50 ms", server(ps) < 50)
row("Server `/sync/push`, p99 (wall)", server(ps, "p99_ms"), server(hz, "p99_ms"), "< 200 ms",
    server(ps, "p99_ms") < 200)
row("Server `/sync/pull` p99 while wrong passwords flood sign-in (wall)", server(fl, "p99_ms"),
    server(pl, "p99_ms"), "≤ 2 × floor", server(fl, "p99_ms") <= 2 * server(pl, "p99_ms"))
row("Server requests per second, one connection: pull", server(pl, "items_per_second"),
    server(hz, "items_per_second"), "(information)", True, unit=per_s)
row("Server requests per second, one connection: push", server(ps, "items_per_second"),
    server(hz, "items_per_second"), "(information)", True, unit=per_s)
row("Server wrong passwords checked per second during that flood",
    server(fl, "wrong_per_second"), None, "(information)", True, unit=per_s)

sync = json.loads((out / "bench_cloudsync.json").read_text())
secs = lambda x: f"{x / 1000:.1f} s"
row(f"First link uploads a year of bills ({sync['bills']:,}) through the server (wall)",
    sync["upload_s"] * 1000, None, "(information)", True, unit=secs)
row("A new device restores them from the server (wall)", sync["restore_s"] * 1000, None,
    "< 60 s", sync["restore_s"] < 60, unit=secs)
row("Longest hold of the event thread during the restore (pages of 500 applied in slices)",
    sync["page_ms"], None, "< 50 ms", sync["page_ms"] < 50)

relay = json.loads((out / "bench_relay.json").read_text())
hz = relay["healthz"]
places = f"{relay['accounts']} restaurants, 32 connections"
# Polls have targets; each command is one synced commit, shown for information.
for key, what, rate, p99 in (("snapshot", "`/live/snapshot` polls", 2000, 50),
                             ("cmd", "`/live/cmd` posts", None, None)):
    r = relay[key]
    ok = r["failed"] == 0 and not r["socket_errors"]
    row(f"Relay {what}, {places}, requests per second", r["per_second"], hz["per_second"],
        f"≥ {rate:,}/s" if rate else "(information)", ok and (not rate or r["per_second"] >= rate),
        unit=per_s)
    row(f"Relay {what}, p99 (wall)", r["p99_ms"], hz["p99_ms"],
        f"< {p99} ms" if p99 else "(information)", ok and (not p99 or r["p99_ms"] < p99))
ws = relay["sockets"]
row(f"Relay resident memory holding {ws['count']:,} idle WebSockets", ws["rss_mb"],
    ws["rss_before_mb"], "< 100 MB", ws["rss_mb"] < 100, unit=lambda x: f"{x:.1f} MB")

live = json.loads((out / "bench_liveroundtrip.json").read_text())
row(f"A phone's tap to the main device's store and back into the phone's view, median of "
    f"{live['taps']} (wall)", live["median_ms"], live["bare_median_ms"], "(information)", True)
row("The same, p99 (wall)", live["p99_ms"], live["bare_p99_ms"], "< 300 ms", live["p99_ms"] < 300)

head = ("Figure", "Measured", "Floor", "Ratio", "Target", "Met")
print(f"Machine: {machine}\n")
print("| " + " | ".join(head) + " |")
print("|" + "|".join("---" for _ in head) + "|")
for r in rows:
    print("| " + " | ".join(r) + " |")
print("\nMedians of repetitions run in random order. Wall: elapsed time; the others: processor "
      "time of the measuring thread, which a busy machine disturbs less. Floors: `pay` beside one "
      "bare transaction inserting the same bill row on the same file with the same durability; "
      "reports beside fetching the same bills and parsing their lines JSON; search beside a plain "
      "lower-case substring scan; start-up beside a bare Qt Quick window with one text; the server's "
      "requests beside its own /healthz on the same connection (HTTP alone), and the pull during "
      "a flood beside the pull alone; the relay's polls and commands (wrk, every request with "
      "another restaurant's token) beside /healthz under the same load, and its memory with the "
      "sockets beside the same server before they opened; a phone's tap through the relay beside one "
      "bare request to the same server. The cloud sync figures are single runs "
      "of the whole upload and restore.")
print(f"Benchmarks ran for {seconds} s.")
PY
