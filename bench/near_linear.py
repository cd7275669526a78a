#!/usr/bin/python3
"""Near-linear cost: each measured work done at a size and at ten times it.

Counts the instructions of each run (valgrind --tool=callgrind: the same count
for the same binary and input, whatever else the machine does) and times the
best of five runs, at a size and at ten times that size, and prints how many
times the cost grows. Near linear means at most twelve times.

  PALVIK's figure store  a session storing 300 or 3,000 figures of three
                         points (STORE FIGURE) and showing them all (SHOW
                         FIGURES); the session without them is taken off.
  EARTH's input pass     3,000 or 30,000 sections read into a new database.
  EARTH's output pass    the same, then the volumes with the detail of every
                         interval, the staking and the listing of every
                         section; the input pass alone is taken off.
  CONTOUR                the whole run on the benchmark's smooth model and
                         on the rough one of tin.py, with a tenth of the
                         triangles and with all of them.

    /usr/bin/python3 bench/near_linear.py [BUILD-FOLDER] [TIN.PY]

Not a test: the times depend on the machine (the instructions do not).
"""
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

BENCH = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, BENCH)
import contour_vs_matplotlib as cvm  # noqa: E402  (the models, inputs and runs of CONTOUR's benchmark)

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
TIN = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(BENCH, "..", "..", "shared", "bench", "tin.py"))
PALVIK = os.path.join(BUILD, "bin", "palvik")
EARTH = os.path.join(BUILD, "bin", "earth")
ENV = dict(os.environ, DOS_ROOT=os.path.join(BUILD, "dos"))
LIMIT = 12.0


class Job:
    """A program's run in a folder from typed input; `fresh` removes what a run leaves."""

    def __init__(self, program, folder, answers, fresh):
        self.program, self.folder, self.answers, self.fresh = program, folder, answers, fresh

    def _run(self, prefix):
        self.fresh(self.folder)
        return subprocess.run(prefix + [self.program], input=self.answers.encode(), cwd=self.folder, env=ENV,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def instructions(self):
        r = self._run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"])
        found = re.search(rb"Collected : (\d+)", r.stderr)
        if r.returncode != 0 or not found:
            sys.exit("%s failed in %s" % (self.program, self.folder))
        return int(found.group(1))

    def best_time(self, runs=5):
        best = math.inf
        for _ in range(runs):
            start = time.perf_counter()
            self._run([])
            best = min(best, time.perf_counter() - start)
        return best


def remove(folder, *patterns):
    for name in os.listdir(folder):
        if any(re.fullmatch(p, name) for p in patterns):
            os.remove(os.path.join(folder, name))


def cost(jobs):
    """Instructions and best time of each job."""
    return [(job.instructions(), job.best_time()) for job in jobs]


def report(what, small, large, base=None):
    """The growth of a cost from one size to ten times it, less the base where there is one."""
    (si, st), (li, lt) = small, large
    bi, bt = base if base is not None else (0, 0.0)
    grows_i = (li - bi) / (si - bi)
    grows_t = (lt - bt) / (st - bt) if st > bt else float("nan")
    print("%-34s %13d %13d %6.1f   %8.1f %8.1f %6.1f   %s"
          % (what, si - bi, li - bi, grows_i, (st - bt) * 1e3, (lt - bt) * 1e3, grows_t,
             "near linear" if grows_i <= LIMIT else "NOT near linear"))
    return grows_i <= LIMIT


# ---- PALVIK's figure store ----

def palvik_job(work, figures):
    folder = os.path.join(work, "palvik-%d" % figures)
    os.mkdir(folder)
    lines = ["START OF RUN 1 1 1"]
    lines += ["POINT %d %d.5 %d.25" % (n, n, 2 * n) for n in range(1, 101)]
    lines += ["STORE FIGURE %d (%d %d %d)" % (k, k % 97 + 1, (k + 1) % 97 + 1, (k + 2) % 97 + 1)
              for k in range(1, figures + 1)]
    if figures:
        lines.append("SHOW FIGURES 1 -%d" % figures)
    lines.append("END OF RUN")
    return Job(PALVIK, folder, "\n".join(lines) + "\n", lambda f: remove(f, r"KZ.*", r"PALVIK\.LOG", r"PRN\.OUT"))


# ---- EARTH's passes ----

EARTH_HEAD = """LEFTFILL   2 30 5
RIGHTFILL  2 30 5
LEFTCUT    1.5 20 5
RIGHTCUT   1.5 20 5
LEFTDITCH  -6 -2  -4 -2
RIGHTDITCH  4 -2   6 -2
TEMPLATE  -1   -12 -0.24   0 0
"""


def earth_job(work, sections, output):
    """Sections 5 feet apart over rolling ground under one grade with a crest. (The stations stay below
    262,144 feet: past that the grade's walk along the sections stops short of its end station.)"""
    folder = os.path.join(work, "earth-%d-%s" % (sections, "out" if output else "in"))
    os.mkdir(folder)
    end = (sections - 1) * 5
    with open(os.path.join(folder, "BIG.INP"), "w") as f:
        f.write(EARTH_HEAD)
        for k in range(sections):
            z = 100 + 3 * math.sin(k / 7.0)
            f.write("EXIST %d  -60 %.1f  -30 %.1f  0 %.1f  30 %.1f  60 %.1f\n"
                    % (k * 5, z + 1, z + 0.5, z, z - 0.4, z - 0.9))
        f.write("GRADE 0 100.0 %d 101.0\nPROFILE %d 101.5 400\nEND\n" % (end, end // 10 * 5))
        if output:
            f.write("SHRINK 90 110\nDETAIL\nVOLUMES\nSTAKING\nLISTING\n")
        f.write("END\n")
    return Job(EARTH, folder, "N\nBIGDB\nBIG.INP\nBIG.RPT\n", lambda f: remove(f, r"BIGDB", r"BIG\.RPT"))


# ---- CONTOUR ----

def contour_job(work, name, data, interval, origin, corner):
    folder = os.path.join(work, "contour-%s-%d" % (name, len(data[3])))
    os.mkdir(folder)
    x, y, z, triangles = data
    cvm.write_inputs(folder, x, y, z, triangles, interval, origin=origin)
    answers = "BENCH\nBENCH.FMT\nBENCH.PIC\nN\n%r\n%r\n0\n0\n0\nNE\n%r\n" % (corner[0], corner[1], cvm.SCALE)
    return Job(cvm.CONTOUR, folder, answers, lambda f: remove(f, r"BENCH\.PIC", r"SCRATCH\.PNT"))


def rough(n):
    """tin.py's model of n by n points, as the CONTOUR benchmark reads it."""
    return cvm.rough_model(TIN, n)


def main():
    for tool in (PALVIK, EARTH, cvm.CONTOUR, cvm.DTMGEN, TIN):
        if not os.path.exists(tool):
            sys.exit("missing: " + tool)
    if shutil.which("valgrind") is None:
        sys.exit("valgrind is needed: instructions are the measure that the machine's load does not move")
    work = tempfile.mkdtemp(prefix="near-linear-")
    try:
        print("%-34s %13s %13s %6s   %8s %8s %6s" % ("", "instructions", "ten times", "grows", "ms", "ten x ms",
                                                      "grows"))
        ok = True
        base = cost([palvik_job(work, 0)])[0]
        small, large = cost([palvik_job(work, 300), palvik_job(work, 3000)])
        ok &= report("PALVIK figure store, 300 figures", small, large, base)
        small_in, large_in, small_out, large_out = cost([earth_job(work, 3000, False), earth_job(work, 30000, False),
                                                         earth_job(work, 3000, True), earth_job(work, 30000, True)])
        ok &= report("EARTH input pass, 3,000 sections", small_in, large_in)
        small_pass = (small_out[0] - small_in[0], small_out[1] - small_in[1])
        large_pass = (large_out[0] - large_in[0], large_out[1] - large_in[1])
        ok &= report("EARTH output pass, 3,000 sections", small_pass, large_pass)
        span = float(cvm.np.ptp(cvm.model(128)[2]))
        interval = round(span / 80, 2)
        origin = (cvm.X0, cvm.Y0, cvm.Z0)
        small, large = cost([contour_job(work, "smooth", cvm.model(41), interval, origin, cvm.CORNER),
                             contour_job(work, "smooth", cvm.model(128), interval, origin, cvm.CORNER)])
        ok &= report("CONTOUR smooth model, 3,200 tri.", small, large)
        small, large = cost([contour_job(work, "rough", rough(41), cvm.ROUGH_INTERVAL, cvm.ROUGH_ORIGIN,
                                         cvm.ROUGH_CORNER),
                             contour_job(work, "rough", rough(128), cvm.ROUGH_INTERVAL, cvm.ROUGH_ORIGIN,
                                         cvm.ROUGH_CORNER)])
        ok &= report("CONTOUR rough model, 3,200 tri.", small, large)
        return 0 if ok else 1
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
