#!/usr/bin/python3
"""Charts of quillmoor-balance's CSVs (Debian's python3 with python3-matplotlib).

    plot_balance.py CSV SUMMARY OUTDIR [--error-rate R]

CSV is the tool's per-seed table (--out), SUMMARY its spread across the seeds (--summary).
Writes OUTDIR/stars-by-level.png (the median stars each typing speed earns on every level over
the seeds, one panel per story line, at error rate R, 0 unless given; a dot where the seeds
disagree) and OUTDIR/wpm-for-stars.png (the speed needed for one, two and three stars across
the levels: the median over the seeds with a band from the lowest to the highest seed, one row
of panels per error rate and one column per story line, beside the level's target speed).

The colours are Okabe and Ito's and viridis, which colour-blind readers tell apart; the lines
differ in marker and dash as well.
"""

import argparse
import csv
import math
import os
import statistics
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")  # files only: no display needed
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.colors import BoundaryNorm, ListedColormap  # noqa: E402

LEVELS_PER_STAGE = 12
STAR_COLOURS = ["#440154", "#31688e", "#35b779", "#fde725"]  # 0 to 3 stars, viridis
STAR_LINES = {  # colour, marker, dash
    1: ("#E69F00", "o", "-"),
    2: ("#0072B2", "s", "--"),
    3: ("#CC79A7", "^", "-."),
}


def read_rows(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    if not rows:
        sys.exit(f"plot_balance: no rows in {path}")
    for row in rows:
        for key in ("character", "stage", "level", "level_number", "stars", "budget_s"):
            row[key] = int(row[key])
        for key in ("typist_wpm", "error_rate", "target_wpm"):
            row[key] = float(row[key])
        row["seed"] = int(row.get("seed") or 1)  # older tables had the one seed
    return rows


def read_summary(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    if not rows:
        sys.exit(f"plot_balance: no rows in {path}")
    for row in rows:
        for key in ("character", "level_number", "stars", "seeds", "reached"):
            row[key] = int(row[key])
        for key in ("target_wpm", "error_rate"):
            row[key] = float(row[key])
        for key in ("median_wpm", "low_wpm", "high_wpm"):
            row[key] = float(row[key]) if row[key] else None  # empty: not reached
    return rows


def stage_guides(ax, levels, top=None):
    """Light lines between stages, with the stage numbers along the top."""
    last = max(levels)
    for start in range(LEVELS_PER_STAGE, last, LEVELS_PER_STAGE):
        ax.axvline(start + 0.5, color="#888888", linewidth=0.6, zorder=0)
    if top is not None:
        for stage in range(math.ceil(last / LEVELS_PER_STAGE)):
            centre = stage * LEVELS_PER_STAGE + LEVELS_PER_STAGE / 2 + 0.5
            if min(levels) <= centre <= last + 1:
                ax.text(centre, top, f"stage {stage + 1}", ha="center", va="bottom", fontsize=8,
                        color="#555555")


def slips(rate):
    """How often the typist mistypes, in words."""
    return "no word mistyped" if rate == 0 else f"one word in {1 / rate:.3g} mistyped"


def stars_by_level(rows, rate, out):
    chosen = [r for r in rows if math.isclose(r["error_rate"], rate)]
    if not chosen:
        sys.exit(f"plot_balance: no rows at error rate {rate}")
    characters = sorted({r["character"] for r in chosen})
    speeds = sorted({r["typist_wpm"] for r in chosen})
    levels = sorted({r["level_number"] for r in chosen})
    seeds = len({r["seed"] for r in chosen})
    earned = defaultdict(list)
    for r in chosen:
        earned[(r["character"], r["typist_wpm"], r["level_number"])].append(r["stars"])
    fig, axes = plt.subplots(len(characters), 1, figsize=(14, 2.9 * len(characters) + 0.8),
                             squeeze=False)
    cmap = ListedColormap(STAR_COLOURS)
    norm = BoundaryNorm([-0.5, 0.5, 1.5, 2.5, 3.5], cmap.N)
    for ax, character in zip(axes[:, 0], characters):
        grid = [[math.nan] * len(levels) for _ in speeds]
        varied = []
        for (c, wpm, level), stars in earned.items():
            if c != character:
                continue
            grid[speeds.index(wpm)][levels.index(level)] = statistics.median_low(stars)
            if min(stars) != max(stars):
                varied.append((level, wpm))
        step = speeds[1] - speeds[0] if len(speeds) > 1 else 1
        image = ax.imshow(grid, aspect="auto", origin="lower", cmap=cmap, norm=norm,
                          extent=(levels[0] - 0.5, levels[-1] + 0.5, speeds[0] - step / 2,
                                  speeds[-1] + step / 2), interpolation="nearest")
        if varied:
            ax.scatter([v[0] for v in varied], [v[1] for v in varied], s=5, color="#ffffff",
                       edgecolors="#000000", linewidths=0.4)
        stage_guides(ax, levels, top=speeds[-1] + step / 2)
        ax.set_ylabel("typist WPM")
        ax.set_title(f"story line {character}", loc="left", fontsize=10, pad=14)
    axes[-1, 0].set_xlabel("level (1 to 84 across the seven stages); "
                           "dot: the seeds earn different stars")
    bar = fig.colorbar(image, ax=axes[:, 0].tolist(), ticks=[0, 1, 2, 3], pad=0.01)
    bar.set_label("stars (median over the seeds)")
    fig.suptitle(f"Stars earned by level and typing speed ({slips(rate)}, {seeds} seeds)",
                 fontsize=12)
    fig.savefig(out, dpi=90)
    plt.close(fig)


def wpm_for_stars(summary, fastest, out):
    rates = sorted({r["error_rate"] for r in summary})
    characters = sorted({r["character"] for r in summary})
    levels = sorted({r["level_number"] for r in summary})
    seeds = max(r["seeds"] for r in summary)
    spread = {(r["error_rate"], r["character"], r["level_number"], r["stars"]): r
              for r in summary}
    target = {r["level_number"]: r["target_wpm"] for r in summary}
    top = fastest + 6
    fig, axes = plt.subplots(len(rates), len(characters),
                             figsize=(9 * len(characters), 3.6 * len(rates) + 0.8), sharex=True,
                             sharey=True, squeeze=False)
    for row, rate in enumerate(rates):
        for column, character in enumerate(characters):
            ax = axes[row, column]
            ax.plot(levels, [target[n] for n in levels], color="#666666", linestyle=":",
                    linewidth=1, label="target WPM (the time budget's speed)")
            for stars, (colour, marker, dash) in STAR_LINES.items():
                figures = [spread.get((rate, character, n, stars)) for n in levels]
                median = [math.nan if f is None or f["median_wpm"] is None else f["median_wpm"]
                          for f in figures]
                # An unreached highest seed opens the band to the top of the chart.
                low = [math.nan if f is None or f["low_wpm"] is None else f["low_wpm"]
                       for f in figures]
                high = [math.nan if f is None or f["low_wpm"] is None
                        else (top if f["high_wpm"] is None else f["high_wpm"]) for f in figures]
                name = f"{stars} star{'s' if stars > 1 else ''}"
                ax.fill_between(levels, low, high, color=colour, alpha=0.22, linewidth=0,
                                step="mid", label=f"{name}: lowest to highest seed")
                ax.plot(levels, median, color=colour, linestyle=dash, marker=marker,
                        markersize=3, linewidth=1.4, label=f"{name}: median")
                missing = [n for n, v in zip(levels, median) if math.isnan(v)]
                if missing:
                    ax.scatter(missing, [fastest + 3] * len(missing), marker="x", s=18,
                               color=colour)
            stage_guides(ax, levels, top=top)
            ax.set_ylim(0, top)
            ax.grid(axis="y", color="#dddddd", linewidth=0.6)
            ax.set_title(f"story line {character}, {slips(rate)}", loc="left", fontsize=10,
                         pad=14)
            if column == 0:
                ax.set_ylabel("typist WPM needed")
    axes[0, 0].legend(fontsize=7, ncol=4, loc="upper left")
    for ax in axes[-1, :]:
        ax.set_xlabel(f"level (1 to 84); x: the median seed does not reach it by {fastest:g} WPM")
    fig.suptitle(f"Typing speed needed for one, two and three stars (median of {seeds} seeds, "
                 "band from the lowest to the highest)", fontsize=12)
    fig.tight_layout()
    fig.savefig(out, dpi=90)
    plt.close(fig)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("csv")
    parser.add_argument("summary")
    parser.add_argument("outdir")
    parser.add_argument("--error-rate", type=float, default=0.0)
    args = parser.parse_args()
    rows = read_rows(args.csv)
    summary = read_summary(args.summary)
    os.makedirs(args.outdir, exist_ok=True)
    stars_by_level(rows, args.error_rate, os.path.join(args.outdir, "stars-by-level.png"))
    wpm_for_stars(summary, max(r["typist_wpm"] for r in rows),
                  os.path.join(args.outdir, "wpm-for-stars.png"))


if __name__ == "__main__":
    main()
