#!/usr/bin/python3
"""CONTOUR against the triangular contour generator of Debian's python3-matplotlib.

Writes the largest terrain model the 16-bit files allow (a jittered 128 by 128
grid with random diagonals, 32,258 triangles; z a plane with hills and pits),
runs the whole contour program on it with a window holding the whole model and
about 80 levels, and in the same process times matplotlib's contour generator
(one call per level after a warm-up) on the same points, the same nudged
elevations and the same levels. It prints both times and their ratio, checks
that both give the same lines per level (within 1E-3, up to direction and
starting point; the lines CONTOUR threads come from bench/contour_lines), and
times CONTOUR again on a tenth of the triangles and on a tenth of the levels,
and with every option of the map on (labels, spots, grids, clear boxes, borders).

It then does the same side by side on a rough model: the 128 by 128 model of
the shared benchmark generator tin.py (16,384 points, 32,258 triangles, a
terrain with a half-unit noise that makes the contours wind), its points and
triangles read from the files tin.py writes and its neighbours found from the
shared edges, contoured every 5 units; and it checks that the pictures of both
models are byte for byte those whose digests are kept below.

    /usr/bin/python3 bench/contour_vs_matplotlib.py [BUILD-FOLDER] [TIN.PY]

TIN.PY defaults to ../shared/bench/tin.py beside the repository.

Not a test: the times depend on the machine.
"""
import hashlib
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np
import matplotlib.tri as mtri
from matplotlib._tri import TriContourGenerator

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
CONTOUR = os.path.join(BUILD, "bin", "contour")
LINES = os.path.join(BUILD, "bench", "contour_lines")
DTMGEN = os.path.join(BUILD, "tools", "dtmgen", "dtmgen")
DOS = os.path.join(BUILD, "dos")
X0, Y0, Z0 = 500000.0, 4000000.0, 1000.0
SPACING = 10.0
EXTENT = 127 * SPACING
SCALE = 150.0  # feet per inch: the 15 by 9 inch frame holds 2250 by 1350 feet
CORNER = (X0 - 20.0, Y0 - 20.0)
RUNS = 15
TOLERANCE = 1e-3
# The rough model: tin.py's ground, its false origin taken off, the same scale.
ROUGH_ORIGIN = (5000.0, 8000.0, 0.0)
ROUGH_CORNER = (ROUGH_ORIGIN[0] - 20.0, ROUGH_ORIGIN[1] - 20.0)
ROUGH_INTERVAL = 5.0
# The pictures of the smooth model, of the smooth model with every option on
# and of the rough model (sha256): the speed work keeps them byte for byte.
SMOOTH_PICTURE = "884d675a7623797bf60d6b0aecf44d170789703003c099fc8355c0d2b9c36095"
FULL_PICTURE = "93c85674113d3485739d734d01f941fb2284a320c235ea72ded3999815270b45"
ROUGH_PICTURE = "f064f0882ea4d4ef589a64be5753bdbf614adfaf32dcea055d9fd87c6bbde969"


def surface(x, y):
    """A tilted plane with hills and pits."""
    z = 0.04 * x + 0.025 * y
    rng = np.random.default_rng(11)
    for _ in range(14):
        cx, cy = rng.uniform(0, EXTENT, 2)
        amplitude = rng.uniform(8, 25) * rng.choice([-1, 1])
        sigma = rng.uniform(50, 140)
        z = z + amplitude * np.exp(-((x - cx) ** 2 + (y - cy) ** 2) / (2 * sigma * sigma))
    return z


def model(n):
    """Points and triangles of an n by n jittered grid over the same ground."""
    rng = np.random.default_rng(5)
    h = EXTENT / (n - 1)
    i, j = np.meshgrid(np.arange(n), np.arange(n))
    x = (i * h + rng.uniform(-0.3, 0.3, i.shape) * h).ravel().astype(np.float32)
    y = (j * h + rng.uniform(-0.3, 0.3, j.shape) * h).ravel().astype(np.float32)
    z = surface(x.astype(np.float64), y.astype(np.float64)).astype(np.float32)
    def turns_left(a, b, c):
        return (x[b] - x[a]) * (y[c] - y[a]) - (y[b] - y[a]) * (x[c] - x[a]) > 0

    triangles = []
    flips = rng.integers(0, 2, (n - 1, n - 1))
    for b in range(n - 1):
        for a in range(n - 1):
            p00, p10, p01, p11 = b * n + a, b * n + a + 1, (b + 1) * n + a, (b + 1) * n + a + 1
            main = [(p00, p10, p11), (p00, p11, p01)]
            other = [(p00, p10, p01), (p10, p11, p01)]
            pair = main if flips[b, a] else other
            # A diagonal outside a cell that the jitter made concave would fold
            # the surface: the other one is taken.
            if not all(turns_left(*t) for t in pair):
                pair = other if pair is main else main
            assert all(turns_left(*t) for t in pair)
            triangles += pair
    return x, y, z, np.array(triangles, dtype=np.int32)


# Every option of the map on: labels on the index contours (every second
# level) an inch apart, spot elevations, grid lines, edge marks and annotation
# every half inch, ticks every quarter inch, clear boxes and both borders.
EVERYTHING = """clip yes
clip_margin 0.05
labels yes
label_pen 2
label_height 0.1
label_spacing 1.0
label_margin 0.25
index yes
index_pen 2
index_step 2
grid yes
grid_pen 3
grid_x_interval 0.5
grid_y_interval 0.5
ticks yes
tick_pen 3
tick_x_interval 0.25
tick_y_interval 0.25
tick_size 0.05
marks yes
mark_pen 3
mark_end 0.1
mark_x_interval 0.5
mark_y_interval 0.5
annotation yes
annotation_pen 3
annotation_distance 0.15
annotation_offset 0.05
annotation_height 0.08
annotation_along yes
annotation_x_interval 1.0
annotation_y_interval 1.0
spots yes
spot_pen 4
spot_marker 3
spot_text yes
spot_text_pen 4
spot_height 0.08
spot_x_offset 0.1
spot_decimals 1
sheet_border yes
sheet_pen 1
window_border yes
window_pen 1
"""


def rough_model(tin, n=128):
    """The points (relative to ROUGH_ORIGIN) and triangles of the files `tin` n writes."""
    folder = tempfile.mkdtemp(prefix="contour-tin-")
    try:
        subprocess.run([sys.executable, tin, str(n)], cwd=folder, check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, "tin-%d.pts" % n)) as f:
            count = int(f.readline())
            rows = [f.readline().split() for _ in range(count)]
        with open(os.path.join(folder, "tin-%d.tri" % n)) as f:
            count = int(f.readline())
            triangles = np.array([[int(v) - 1 for v in f.readline().split()] for _ in range(count)],
                                 dtype=np.int32)
    finally:
        shutil.rmtree(folder)
    # The file's three decimals kept: the origin is taken off in decimal.
    x = np.array([float(r[0]) - ROUGH_ORIGIN[0] for r in rows]).round(3).astype(np.float32)
    y = np.array([float(r[1]) - ROUGH_ORIGIN[1] for r in rows]).round(3).astype(np.float32)
    z = np.array([float(r[2]) - ROUGH_ORIGIN[2] for r in rows]).round(3).astype(np.float32)
    return x, y, z, triangles


def write_inputs(folder, x, y, z, triangles, interval, everything=False, origin=(X0, Y0, Z0)):
    with open(os.path.join(folder, "bench-model.txt"), "w") as f:
        f.write("name BENCH\norigin %r %r %r\n" % origin)
        for px, py, pz in zip(x, y, z):
            f.write("point %.9g %.9g %.9g\n" % (px, py, pz))
        for t in triangles:
            f.write("triangle %d %d %d\n" % (t[0] + 1, t[1] + 1, t[2] + 1))
    with open(os.path.join(folder, "bench-format.txt"), "w") as f:
        f.write("name BENCH.FMT\ncontour_pen 1\ninterval %r\ncurve_step 0.05\nsmoothing 0.0\n"
                "sheet_width 17.0\nsheet_height 11.0\nframe_xmin 1.0\nframe_ymin 1.0\n"
                "frame_xmax 16.0\nframe_ymax 10.0\n" % interval)
        if everything:
            f.write(EVERYTHING)
    subprocess.run([DTMGEN, "model", "bench-model.txt", "."], cwd=folder, check=True)
    subprocess.run([DTMGEN, "format", "bench-format.txt", "."], cwd=folder, check=True)


def contour_once(folder, corner=CORNER):
    """Wall time of one whole run of the program, start to end."""
    answers = "BENCH\nBENCH.FMT\nBENCH.PIC\nN\n%r\n%r\n0\n0\n0\nNE\n%r\n" % (corner[0], corner[1], SCALE)
    env = dict(os.environ, DOS_ROOT=DOS)
    for stale in ("BENCH.PIC", "SCRATCH.PNT"):
        if os.path.exists(os.path.join(folder, stale)):
            os.remove(os.path.join(folder, stale))
    start = time.perf_counter()
    r = subprocess.run([CONTOUR], input=answers.encode(), cwd=folder, env=env, stdout=subprocess.PIPE)
    took = time.perf_counter() - start
    if r.returncode != 0 or b"normal ending" not in r.stdout:
        sys.exit("contour failed:\n" + r.stdout.decode(errors="replace"))
    return took


def picture_digest(folder):
    with open(os.path.join(folder, "BENCH.PIC"), "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def time_contour(folder, between=None, corner=CORNER):
    """Best and median of the program's runs; `between` runs after each (the peer's turn)."""
    times = []
    for _ in range(RUNS):
        times.append(contour_once(folder, corner))
        if between:
            between()
    return min(times), statistics.median(times)


def contour_lines(folder, corner=CORNER):
    env = dict(os.environ, DOS_ROOT=DOS)
    out = subprocess.run([LINES, "BENCH", "BENCH.FMT", repr(corner[0]), repr(corner[1]), repr(SCALE)],
                         cwd=folder, env=env, stdout=subprocess.PIPE, check=True).stdout.decode().split("\n")
    levels, lines, i = [], {}, 0
    while i < len(out):
        words = out[i].split()
        i += 1
        if not words:
            continue
        if words[0] == "level":
            levels.append(np.float32(float(words[1])))
            lines[levels[-1]] = []
        elif words[0] == "line":
            n = int(words[2])
            pts = [tuple(map(float, out[i + k].split())) for k in range(n)]
            i += n
            lines[levels[-1]].append((words[1] == "1", pts))
    return levels, lines


def nudged(z, interval, z0=Z0):
    """The elevations as CONTOUR's scratch copy holds them, made absolute as its cutting does."""
    r = np.mod(z.astype(np.float64) + z0 + 0.01, float(np.float32(interval)))  # the format file's 32-bit interval
    z = np.where(r <= 0.02, (z + np.float32(0.015)).astype(np.float32), z)
    return (z.astype(np.float64) + z0).astype(np.float32)


class Peer:
    """matplotlib's generator on the model, warmed up; each turn times one call per level."""

    def __init__(self, x, y, z_abs, triangles, levels):
        tri = mtri.Triangulation(x.astype(np.float64), y.astype(np.float64), triangles)
        self.generator = TriContourGenerator(tri.get_cpp_triangulation(), z_abs.astype(np.float64))
        self.levels = [float(level) for level in levels]
        self.generator.create_contour(self.levels[len(self.levels) // 2])  # warm-up
        self.times = []
        self.result = None

    def turn(self):
        start = time.perf_counter()
        self.result = [self.generator.create_contour(level) for level in self.levels]
        self.times.append(time.perf_counter() - start)


def peer_lines(result, levels):
    """matplotlib's lines per level."""
    lines = {}
    for level, (segs, kinds) in zip(levels, result):
        lines[level] = []
        for seg, kind in zip(segs, kinds):
            pts = [tuple(p) for p in seg]
            closed = len(kind) > 0 and (kind[-1] == 79 or (len(pts) > 2 and same(pts[0], pts[-1])))
            lines[level].append((closed, pts))
    return lines


def same(a, b):
    return abs(a[0] - b[0]) <= TOLERANCE and abs(a[1] - b[1]) <= TOLERANCE


def normal(closed, pts):
    """Points with neighbours closer than the tolerance merged, a closed line's repeated end dropped."""
    out = []
    for p in pts:
        if not out or not same(out[-1], p):
            out.append(p)
    if closed and len(out) > 1 and same(out[0], out[-1]):
        out.pop()
    return out


def equal_lines(a, b):
    """The same line, up to direction and (closed) starting point."""
    (ca, pa), (cb, pb) = a, b
    if ca != cb or len(pa) != len(pb):
        return False
    n = len(pa)
    for candidate in (pb, pb[::-1]):
        starts = [k for k in range(n) if same(candidate[k], pa[0])] if ca else [0]
        for k in starts:
            if all(same(pa[m], candidate[(k + m) % n]) for m in range(n)):
                return True
    return False


def compare(ours, theirs, levels):
    """Levels whose lines differ, and the number of lines compared."""
    differing, count = [], 0
    for level in levels:
        mine = [(c, normal(c, p)) for c, p in ours.get(level, [])]
        peer_lines = [(c, normal(c, p)) for c, p in theirs.get(level, [])]
        count += len(mine)
        if len(mine) != len(peer_lines):
            differing.append(level)
            continue
        left = list(peer_lines)
        for line in mine:
            match = next((k for k, other in enumerate(left) if equal_lines(line, other)), None)
            if match is None:
                differing.append(level)
                break
            left.pop(match)
    return differing, count


def run(n, interval, folder, everything=False):
    x, y, z, triangles = model(n)
    write_inputs(folder, x, y, z, triangles, interval, everything)
    best, median = time_contour(folder)
    return x, y, z, triangles, best, median


def speed_and_lines(folder, interval, data=None, origin=(X0, Y0, Z0), corner=CORNER):
    """The program and the peer by turns on a large model, so that both meet the machine's load alike."""
    x, y, z, triangles = data if data is not None else model(128)
    write_inputs(folder, x, y, z, triangles, interval, origin=origin)
    contour_once(folder, corner)  # the files into the page cache
    levels, ours = contour_lines(folder, corner)
    peer = Peer(x, y, nudged(z, interval, origin[2]), triangles, levels)
    best, median = time_contour(folder, peer.turn, corner)
    return x, triangles, levels, ours, peer_lines(peer.result, levels), best, median, min(peer.times)


def side_by_side(name, folder, interval, data=None, origin=(X0, Y0, Z0), corner=CORNER):
    """Prints the two times, their ratio and the comparison of the lines; the differing levels and best time."""
    x, triangles, levels, ours, theirs, best, median, peer_time = speed_and_lines(folder, interval, data, origin,
                                                                                  corner)
    segments = sum(len(p) - 1 for level in levels for _, p in ours[level])
    differing, count = compare(ours, theirs, levels)
    print("%s model: %d points, %d triangles, %d levels %.9g apart, about %d segments"
          % (name, len(x), len(triangles), len(levels), interval, segments))
    print("contour, the whole run (start to picture closed): best %.1f ms, median %.1f ms"
          % (best * 1e3, median * 1e3))
    print("matplotlib TriContourGenerator, %d calls after a warm-up: best %.1f ms (the two by turns, %d times each)"
          % (len(levels), peer_time * 1e3, RUNS))
    print("ratio contour / matplotlib: %.2f" % (best / peer_time))
    print("lines: %d compared, %s" % (count, "all equal within 1E-3" if not differing
                                      else "levels that differ: " + ", ".join("%g" % d for d in differing)))
    return differing, best


def same_picture(name, folder, expected):
    """Whether the picture of the last run is the one kept for `name`; says so if not."""
    digest = picture_digest(folder)
    if digest != expected:
        print("the %s picture is not the one kept (sha256 %s)" % (name, digest))
        return False
    return True


def main():
    for tool in (CONTOUR, LINES, DTMGEN):
        if not os.path.exists(tool):
            sys.exit("build the suite first: " + tool + " is missing")
    tin = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                          os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "bench",
                                       "tin.py"))
    if not os.path.exists(tin):
        sys.exit("the rough model's generator is missing: " + tin)
    work = tempfile.mkdtemp(prefix="contour-bench-")
    keep = os.environ.get("BENCH_KEEP")
    try:
        span = float(np.ptp(model(128)[2]))
        interval = round(span / 80, 2)
        big = os.path.join(work, "big")
        os.mkdir(big)
        differing, best = side_by_side("smooth", big, interval)
        pictures = same_picture("smooth", big, SMOOTH_PICTURE)
        small = os.path.join(work, "small")
        os.mkdir(small)
        _, _, _, small_triangles, small_best, _ = run(41, interval, small)
        print("a tenth of the triangles (%d): %.1f ms; ten times the triangles take %.1f times as long"
              % (len(small_triangles), small_best * 1e3, best / small_best))
        few = os.path.join(work, "few")
        os.mkdir(few)
        _, _, _, _, few_best, _ = run(128, interval * 10, few)
        print("a tenth of the levels: %.1f ms; ten times the levels take %.1f times as long"
              % (few_best * 1e3, best / few_best))
        full = os.path.join(work, "full")
        os.mkdir(full)
        _, _, _, _, full_best, _ = run(128, interval, full, everything=True)
        pictures = same_picture("every option", full, FULL_PICTURE) and pictures
        full_small = os.path.join(work, "full-small")
        os.mkdir(full_small)
        _, _, _, _, full_small_best, _ = run(41, interval, full_small, everything=True)
        print("every option of the map on (labels, spots, grids, ticks, marks, annotation, clear boxes, borders):"
              " %.1f ms, %.1f times the contours alone; on a tenth of the triangles %.1f ms, ten times the"
              " triangles take %.1f times as long"
              % (full_best * 1e3, full_best / best, full_small_best * 1e3, full_best / full_small_best))
        rough = os.path.join(work, "rough")
        os.mkdir(rough)
        rough_differing, _ = side_by_side("rough", rough, ROUGH_INTERVAL, rough_model(tin), ROUGH_ORIGIN,
                                          ROUGH_CORNER)
        pictures = same_picture("rough", rough, ROUGH_PICTURE) and pictures
        print("pictures: %s" % ("byte for byte the kept ones" if pictures else "CHANGED"))
        return 1 if differing or rough_differing or not pictures else 0
    finally:
        if keep:
            print("the work folder is kept:", work)
        else:
            shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
