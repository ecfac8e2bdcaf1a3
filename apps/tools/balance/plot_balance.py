#!/usr/bin/python3
"""Charts of quillmoor-balance's CSV (Debian's python3 with python3-matplotlib).

    plot_balance.py CSV OUTDIR [--error-rate R]

Writes OUTDIR/stars-by-level.png (the stars each typing speed earns on every level, one panel
per story line, at error rate R, 0 unless given) and OUTDIR/wpm-for-stars.png (the speed needed
for one, two and three stars across the levels, one panel per error rate in the CSV, beside the
level's target speed).
"""

import argparse
import csv
import math
import os
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")  # files only: no display needed
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.colors import BoundaryNorm, ListedColormap  # noqa: E402

LEVELS_PER_STAGE = 12
STAR_COLOURS = ["#b23a48", "#f2b134", "#7fb069", "#2e6f40"]  # 0, 1, 2, 3 stars
STAR_LINES = {1: "#d98c1f", 2: "#4f9d69", 3: "#1f4e79"}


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


def stars_by_level(rows, rate, out):
    chosen = [r for r in rows if math.isclose(r["error_rate"], rate)]
    if not chosen:
        sys.exit(f"plot_balance: no rows at error rate {rate}")
    characters = sorted({r["character"] for r in chosen})
    speeds = sorted({r["typist_wpm"] for r in chosen})
    levels = sorted({r["level_number"] for r in chosen})
    fig, axes = plt.subplots(len(characters), 1, figsize=(14, 2.9 * len(characters) + 0.8),
                             squeeze=False)
    cmap = ListedColormap(STAR_COLOURS)
    norm = BoundaryNorm([-0.5, 0.5, 1.5, 2.5, 3.5], cmap.N)
    for ax, character in zip(axes[:, 0], characters):
        grid = [[math.nan] * len(levels) for _ in speeds]
        for r in chosen:
            if r["character"] == character:
                grid[speeds.index(r["typist_wpm"])][levels.index(r["level_number"])] = r["stars"]
        step = speeds[1] - speeds[0] if len(speeds) > 1 else 1
        image = ax.imshow(grid, aspect="auto", origin="lower", cmap=cmap, norm=norm,
                          extent=(levels[0] - 0.5, levels[-1] + 0.5, speeds[0] - step / 2,
                                  speeds[-1] + step / 2), interpolation="nearest")
        stage_guides(ax, levels, top=speeds[-1] + step / 2)
        ax.set_ylabel("typist WPM")
        ax.set_title(f"story line {character}", loc="left", fontsize=10, pad=14)
    axes[-1, 0].set_xlabel("level (1 to 84 across the seven stages)")
    bar = fig.colorbar(image, ax=axes[:, 0].tolist(), ticks=[0, 1, 2, 3], pad=0.01)
    bar.set_label("stars")
    fig.suptitle(f"Stars earned by level and typing speed ({slips(rate)})", fontsize=12)
    fig.savefig(out, dpi=90)
    plt.close(fig)


def slips(rate):
    """How often the typist mistypes, in words."""
    return "no word mistyped" if rate == 0 else f"one word in {1 / rate:.3g} mistyped"


def needed_speed(runs, stars):
    """The slowest speed from which every faster one earns at least `stars`; None if none."""
    needed = None
    for wpm, earned in sorted(runs, reverse=True):
        if earned < stars:
            break
        needed = wpm
    return needed


def wpm_for_stars(rows, out):
    rates = sorted({r["error_rate"] for r in rows})
    characters = sorted({r["character"] for r in rows})
    levels = sorted({r["level_number"] for r in rows})
    fastest = max(r["typist_wpm"] for r in rows)
    runs = defaultdict(list)
    target = {}
    for r in rows:
        runs[(r["error_rate"], r["character"], r["level_number"])].append(
            (r["typist_wpm"], r["stars"]))
        target[r["level_number"]] = r["target_wpm"]
    fig, axes = plt.subplots(len(rates), 1, figsize=(14, 3.4 * len(rates) + 0.6), sharex=True,
                             squeeze=False)
    for ax, rate in zip(axes[:, 0], rates):
        ax.plot(levels, [target[n] for n in levels], color="#999999", linestyle="--",
                linewidth=1, label="target WPM (the time budget's speed)")
        for character, style in zip(characters, ["-", ":"]):
            for stars in (1, 2, 3):
                needed = [needed_speed(runs[(rate, character, n)], stars) for n in levels]
                ax.plot(levels, [math.nan if v is None else v for v in needed],
                        color=STAR_LINES[stars], linestyle=style, linewidth=1.6,
                        marker="." if style == "-" else None,
                        label=f"{stars} star{'s' if stars > 1 else ''}, story line {character}")
                missing = [n for n, v in zip(levels, needed) if v is None]
                if missing:
                    ax.scatter(missing, [fastest + 3] * len(missing), marker="x", s=18,
                               color=STAR_LINES[stars])
        stage_guides(ax, levels, top=fastest + 6)
        ax.set_ylim(0, fastest + 6)
        ax.set_ylabel("typist WPM needed")
        ax.set_title(slips(rate), loc="left", fontsize=10, pad=14)
        ax.grid(axis="y", color="#dddddd", linewidth=0.6)
    axes[0, 0].legend(fontsize=7, ncol=4, loc="upper left")
    axes[-1, 0].set_xlabel(
        f"level (1 to 84 across the seven stages); x: not reached by {fastest:g} WPM")
    fig.suptitle("Typing speed needed for one, two and three stars", fontsize=12)
    fig.tight_layout()
    fig.savefig(out, dpi=90)
    plt.close(fig)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("csv")
    parser.add_argument("outdir")
    parser.add_argument("--error-rate", type=float, default=0.0)
    args = parser.parse_args()
    rows = read_rows(args.csv)
    os.makedirs(args.outdir, exist_ok=True)
    stars_by_level(rows, args.error_rate, os.path.join(args.outdir, "stars-by-level.png"))
    wpm_for_stars(rows, os.path.join(args.outdir, "wpm-for-stars.png"))


if __name__ == "__main__":
    main()
