#!/usr/bin/env python3
"""Pictures and tables of the side-by-side benchmark: per operation and prime class, the time of
each implementation and the ratio of ours to each peer against n.

    bench/plot_peers.py --run build/bench/bench/bench_peers --out docs/speed \
        --name "p31=p = 2^31 - 1" --name "p50=p = 2^50 - 27" --name "p63=p = 2^63 - 25"
    bench/plot_peers.py --json docs/speed/bench_peers_products.json docs/speed/bench_peers_routines.json --out docs/speed
    bench/plot_peers.py --json peers.json --table peers.md     the ratios as markdown tables

Reads Google Benchmark JSON: a run's name is either bench_peers' "OP/CLASS/N[xM]/..." or, generically,
"<operation>/<key>:<value>/..." (the operation's template argument, if any, names it; the argument
n is the size, the other arguments make the prime class); counters ending in "_us" are times of one
implementation, counters starting with "vs_" are ratios ours/peer. Writes one PNG per operation and
prime class, and README.md with the pictures and the machine they were taken on (needs
matplotlib); or, with --table, one markdown table of ratios per operation (rows n, columns class
and peer; ratios above 1, where ours is slower, in bold; cases skipped by the time budget as "-")."""
import argparse
import json
import os
import platform
import re
import subprocess
import sys
from collections import defaultdict


def parse_name(name):
    parts = name.split("/")
    m = re.fullmatch(r"(\d+)(?:x\d+)?", parts[2]) if len(parts) > 2 and re.fullmatch(r"p\d+", parts[1]) else None
    if m:  # bench_peers: OP/CLASS/N or OP/CLASS/NxM
        return parts[0], {"class": parts[1], "n": m.group(1)}
    op = parts[0]
    m = re.search(r"<\s*k?([A-Za-z0-9_]+)\s*>", op)
    op = m.group(1) if m else re.sub(r"^BM_", "", op)
    args, positional = {}, []
    for part in parts[1:]:
        if ":" in part:
            k, v = part.split(":", 1)
            args[k] = v
        elif re.fullmatch(r"-?\d+", part):
            positional.append(part)
    if "n" not in args and positional:
        args["n"] = positional.pop()
    for i, v in enumerate(positional):
        args["arg%d" % i] = v
    return op, args


def load(paths):
    """The runs of every file; a case measured in a later file replaces the same case before it."""
    cases = {}  # (op, class, n) -> run
    context = {}
    for path in paths:
        data = json.load(open(path))
        context = context or data.get("context", {})
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            op, args = parse_name(b.get("run_name", b["name"]))
            if "n" not in args:
                continue
            n = float(args.pop("n"))
            if "class" in args:
                label = args["class"]
            else:
                label = b.get("label") or ", ".join("%s %s" % kv for kv in sorted(args.items())) or "all"
            if b.get("error_occurred") and (op, label, n) in cases:
                continue
            cases[(op, label, n)] = b
    # operations in bench_peers' order (its "op" counter) where given, else as they come
    first = {}
    for op, _, _ in cases:
        first.setdefault(op, len(first))
    index = {op: b["op"] for (op, _, _), b in cases.items() if "op" in b}
    order = sorted(cases, key=lambda k: (index.get(k[0], float("inf")), first[k[0]]))
    series = defaultdict(lambda: defaultdict(list))  # (op, class) -> counter -> [(n, value)]
    skipped = defaultdict(set)  # (op, class) -> sizes skipped
    for (op, label, n), b in ((k, cases[k]) for k in order):
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            skipped[(op, label)].add(n)
            continue
        for key, value in b.items():
            if isinstance(value, (int, float)) and (key.endswith("_us") or key.startswith("vs_")):
                series[(op, label)][key].append((n, float(value)))
        if not any(k.endswith("_us") for k in b):
            series[(op, label)]["time_" + b.get("time_unit", "ns")].append((n, float(b["real_time"])))
    return context, series, skipped


def processor():
    """The processor's name with its vendor family and model, and the core it is (AMD's families:
    25 is Zen 3 below model 0x10 and in 0x20-0x5f, else Zen 4; 26 is Zen 5)."""
    info = {}
    try:
        for line in open("/proc/cpuinfo"):
            k, _, v = line.partition(":")
            info.setdefault(k.strip(), v.strip())
    except OSError:
        return platform.processor(), []
    name = info.get("model name", platform.processor())
    family, model = int(info.get("cpu family", "0")), int(info.get("model", "0"))
    core = ""
    if info.get("vendor_id") == "AuthenticAMD":
        if family == 26:
            core = "Zen 5"
        elif family == 25:
            core = "Zen 3" if model < 0x10 or 0x20 <= model < 0x60 else "Zen 4"
    text = "%s (%sfamily %d, model %d)" % (name, core + ", " if core else "", family, model)
    return text, info.get("flags", "").split()


def commit():
    """The commit of the tree bench_peers was built from, marked when the tree had changes."""
    here = os.path.dirname(os.path.abspath(__file__))
    try:
        head = subprocess.run(["git", "-C", here, "rev-parse", "--short", "HEAD"], check=True,
                              capture_output=True, text=True).stdout.strip()
        dirty = subprocess.run(["git", "-C", here, "status", "--porcelain", "--untracked-files=no"],
                               check=True, capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "?"
    return head + (" (with uncommitted changes)" if dirty else "")


def machine(context):
    # the processor is recorded in the JSON by --run; a saved run without it does not say
    vector = context.get("zpoly_vector", "?")
    caches = ", ".join("L%d %s %d KiB" % (c["level"], c["type"], c["size"] // 1024)
                       for c in context.get("caches", []))
    return [("commit", context.get("zpoly_commit", "?")),
            ("zpoly build", context.get("zpoly_build", "?")),
            ("processor", context.get("zpoly_processor", "?")),
            ("vector extensions", vector), ("kernel level", context.get("level", "?")),
            ("threads (ours, FLINT's and NTL's)", context.get("threads", "1")),
            ("cpus", str(context.get("num_cpus", "?"))),
            ("MHz", str(context.get("mhz_per_cpu", "?"))), ("caches", caches),
            ("host", context.get("host_name", platform.node())), ("date", context.get("date", "?")),
            ("load average at the start", ", ".join("%.1f" % x for x in context.get("load_avg", [])) or "?"),
            ("Google Benchmark's own build (Debian's package; not the timed code)",
             context.get("library_build_type", "?"))]


# Why a peer has no curve in a picture, by class.
ABSENT = {"p63": "NTL has no curve here: its single-precision moduli (`zz_p`) are primes below 2^60 "
                 "(`NTL_SP_NBITS`), and 2^63 - 25 is above them; FLINT's `nmod_poly` takes any modulus "
                 "below 2^64, and zpoly any prime below 2^63."}


def table(context, series, skipped, out):
    """One markdown table per operation: rows n, per class our time and the ratios ours/peer."""
    ops = []
    for op, _ in series:  # in the order of the run
        if op not in ops:
            ops.append(op)
    with open(out, "w") as f:
        f.write("# Ratios of zpoly's times to FLINT's and NTL's\n\nMade by `bench/plot_peers.py --table` from "
                "`bench/bench_peers`: per case our time (us) and our time over each peer's, the fastest of "
                "the interleaved rounds; in bold where ours is slower; - where the case was skipped by the "
                "time budget or the peer does not run (NTL above 2^60, NTL's missing Taylor shift).\n\n"
                "Machine:\n\n")
        for k, v in machine(context):
            f.write("- %s: %s\n" % (k, v))
        f.write("\n")
        for op in ops:
            classes = sorted(c for o, c in series if o == op)
            cols, header = [], ["n"]
            for c in classes:
                counters = series[(op, c)]
                if "ours_us" in counters:
                    cols.append((c, "ours_us"))
                    header.append("%s ours us" % c)
                for k in sorted(k for k in counters if k.startswith("vs_")):
                    cols.append((c, k))
                    header.append("%s ours/%s" % (c, k[3:]))
            cols.insert(0, None)
            ns = sorted({n for c in classes for k in series[(op, c)] for n, _ in series[(op, c)][k]} |
                        {n for c in classes for n in skipped.get((op, c), ())})
            f.write("### %s\n\n| %s |\n|%s\n" % (op, " | ".join(header), "---|" * len(header)))
            for n in ns:
                row = ["%d" % n]
                for col in cols[1:]:
                    c, k = col
                    v = dict(series[(op, c)].get(k, [])).get(n)
                    if v is None:
                        row.append("-")
                    elif k.endswith("_us"):
                        row.append("%.4g" % v if v < 1e6 else "%.0f" % v)
                    else:
                        row.append("**%.2f**" % v if v > 1 else "%.2f" % v)
                f.write("| %s |\n" % " | ".join(row))
            f.write("\n")


def draw(series, out):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    pictures = []
    for (op, label), counters in sorted(series.items()):
        times = {k: v for k, v in counters.items() if not k.startswith("vs_")}
        ratios = {k: v for k, v in counters.items() if k.startswith("vs_")}
        fig, axes = plt.subplots(1, 2 if ratios else 1, figsize=(11 if ratios else 6, 4), squeeze=False)
        ax = axes[0][0]
        for k, pts in sorted(times.items()):
            pts.sort()
            ax.plot([n for n, _ in pts], [v for _, v in pts], marker="o", ms=3,
                    label=k.replace("_us", ""))
        ax.set_xscale("log", base=2)
        ax.set_yscale("log")
        ax.set_xlabel("n")
        ax.set_ylabel("time (us)" if any(k.endswith("_us") for k in times) else "time")
        ax.set_title("%s, %s: time" % (op, label))
        ax.grid(True, which="both", alpha=0.3)
        ax.legend()
        if ratios:
            ax = axes[0][1]
            for k, pts in sorted(ratios.items()):
                pts.sort()
                ax.plot([n for n, _ in pts], [v for _, v in pts], marker="o", ms=3,
                        label="ours / " + k[3:])
            ax.axhline(1.0, color="black", lw=0.8)
            ax.set_xscale("log", base=2)
            ax.set_yscale("log")
            ax.set_xlabel("n")
            ax.set_ylabel("ratio of times (below 1: ours faster)")
            ax.set_title("%s, %s: ratio" % (op, label))
            ax.grid(True, which="both", alpha=0.3)
            ax.legend()
        fig.tight_layout()
        name = re.sub(r"[^A-Za-z0-9]+", "_", "%s_%s" % (op, label)).strip("_").replace("_2_", "_") + ".png"
        fig.savefig(os.path.join(out, name), dpi=90)
        plt.close(fig)
        pictures.append((op, label, name))
    return pictures


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    src = ap.add_mutually_exclusive_group(required=True)
    src.add_argument("--json", nargs="+", help="Google Benchmark JSON output of bench_peers; several files "
                     "are merged, later ones replacing the cases they measured (e.g. skipped sizes run alone)")
    src.add_argument("--run", help="path of bench_peers: run it and plot its output")
    ap.add_argument("--out", help="directory for the PNGs and README.md (and the JSON of --run)")
    ap.add_argument("--table", help="write markdown tables of the ratios into this file instead of pictures")
    ap.add_argument("--filter", help="--benchmark_filter for --run")
    ap.add_argument("--bench-arg", dest="bench_args", action="append", default=[], metavar="ARG",
                    help="an argument for bench_peers with --run, e.g. --bench-arg=--threads=8")
    ap.add_argument("--note", action="append", default=[], metavar="TEXT",
                    help="a paragraph of the page, after the machine (markdown)")
    ap.add_argument("--name", action="append", default=[], metavar="CLASS=TEXT",
                    help='a readable name for a prime class, e.g. "prime 0=p = 2^31 - 1"')
    a = ap.parse_args()
    if not a.out and (a.run or not a.table):
        ap.error("--out is needed with --run and for pictures")
    if a.out:
        os.makedirs(a.out, exist_ok=True)
    paths = a.json
    if a.run:
        paths = [os.path.join(a.out, "bench_peers.json")]
        cmd = [a.run, "--benchmark_out=" + paths[0], "--benchmark_out_format=json"] + a.bench_args
        if a.filter:
            cmd.append("--benchmark_filter=" + a.filter)
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        data = json.load(open(paths[0]))
        data["context"]["zpoly_commit"] = commit()
        model, flags = processor()
        data["context"]["zpoly_processor"] = model
        data["context"]["zpoly_vector"] = " ".join(f for f in flags if f == "avx2" or f.startswith("avx512"))
        json.dump(data, open(paths[0], "w"), indent=1)
    context, series, skipped = load(paths)
    names = dict(x.split("=", 1) for x in a.name)
    series = {(op, names.get(label, label)): v for (op, label), v in series.items()}
    skipped = {(op, names.get(label, label)): v for (op, label), v in skipped.items()}
    if not series:
        sys.exit("no benchmark with a size argument n in " + " ".join(paths))
    if a.table:
        table(context, series, skipped, a.table)
        print("wrote the ratios of %d operations into %s" % (len({op for op, _ in series}), a.table))
        return
    pictures = draw(series, a.out)
    with open(os.path.join(a.out, "README.md"), "w") as f:
        f.write("# Speed of zpoly beside FLINT and NTL\n\n")
        f.write("Made by `bench/plot_peers.py` from `bench/bench_peers` (times are the best of the "
                "interleaved repetitions; ratios below 1 mean zpoly is faster). The implementations run "
                "interleaved in one loop, so a busy machine slows them alike: the ratios are steadier "
                "than the times (see the load average below).\n\nMachine:\n\n")
        for k, v in machine(context):
            f.write("- %s: %s\n" % (k, v))
        f.write("\n")
        for note in a.note:
            f.write(note + "\n\n")
        if os.path.exists(os.path.join(a.out, "routines.md")):
            f.write("The ratios of the routines other than products, as tables: [routines.md](routines.md).\n\n")
        raw = {v: k for k, v in names.items()}
        for op, label, name in pictures:
            f.write("## %s, %s\n\n![%s, %s](%s)\n\n" % (op, label, op, label, name))
            why = ABSENT.get(raw.get(label, label))
            if why and not any("ntl" in k for k in series[(op, label)]):
                f.write(why + "\n\n")
    print("wrote %d pictures and README.md into %s" % (len(pictures), a.out))


if __name__ == "__main__":
    main()
