#!/usr/bin/env python3
"""The chart of redraw_bench drawn by matplotlib's Agg backend, for comparison.

Two groups of 500 observations with error bars in P and V, eight curves of
100 points (three EoS curves and five isotherms), keys and axis titles, in a
560 x 560 pixel image (the plot pane's size).  Each repetition builds the
figure and draws it, as the plot module builds and draws the chart on every
redraw.  Prints the least and the median time of one redraw in ms.

    python3 bench/redraw_matplotlib.py [repetitions]
"""
import statistics
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

PER_GROUP = 500


def bm3_pressure(v, v0, k0, kp):
    """Birch (1947) third-order pressure."""
    x = (v0 / v) ** (1.0 / 3.0)
    return 1.5 * k0 * (x ** 7 - x ** 5) * (1.0 + 0.75 * (kp - 4.0) * (x * x - 1.0))


SETS = [(100.0, 100.0, 4.0), (105.0, 120.0, 4.5), (95.0, 90.0, 4.0)]


def group(v0, k0, kp):
    v = [v0 * (1.0 - 0.3 * i / PER_GROUP) for i in range(1, PER_GROUP + 1)]
    return [bm3_pressure(x, v0, k0, kp) for x in v], v


def curve(v0, k0, kp, shift=0.0):
    v = [v0 * (1.0 + shift) * (1.0 - 0.35 * i / 99) for i in range(100)]
    return [bm3_pressure(x, v0 * (1.0 + shift), k0, kp) for x in v], v


GROUPS = [group(*SETS[0]), group(*SETS[1])]
CURVES = [curve(*s) for s in SETS] + [curve(*SETS[k % 3], 0.005 * (k + 1)) for k in range(5)]


def draw_once():
    fig = plt.figure(figsize=(5.6, 5.6), dpi=100)
    ax = fig.add_subplot(1, 1, 1)
    for g, (p, v) in enumerate(GROUPS):
        ax.errorbar(p, v, xerr=0.2, yerr=0.1, fmt="o^"[g], color="kr"[g], markersize=6,
                    label="Group %d" % (g + 1))
    for k, (p, v) in enumerate(CURVES):
        ax.plot(p, v, label="EoS %d" % (k + 1) if k < 3 else "Isotherm %d" % (k - 2))
    ax.set_xlabel("Pressure")
    ax.set_ylabel("Volume (\u00c5\u00b3)")
    ax.legend()
    fig.canvas.draw()
    plt.close(fig)


def main():
    repetitions = int(sys.argv[1]) if len(sys.argv) > 1 else 50
    draw_once()  # the first draw loads fonts and caches
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        draw_once()
        times.append((time.perf_counter() - start) * 1000.0)
    print("matplotlib %s Agg redraw: least %.2f ms, median %.2f ms over %d repetitions"
          % (matplotlib.__version__, min(times), statistics.median(times), repetitions))


if __name__ == "__main__":
    main()
