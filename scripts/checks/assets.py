#!/usr/bin/env python3
# The models and pictures in data/ are what scripts/make_assets.py writes: a change to the
# generator that was not run, or a hand-edited asset, fails here. (Replace an asset with one from
# a modelling tool by teaching the generator to copy it.)
import filecmp
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

with tempfile.TemporaryDirectory() as out:
    subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "make_assets.py"), "--out", out],
                   check=True, stderr=subprocess.DEVNULL)
    problems = []
    for folder in ("models", "textures", "icons"):
        made = set(os.listdir(os.path.join(out, folder)))
        kept = set(os.listdir(os.path.join(ROOT, "data", folder)))
        problems += ["data/%s/%s: not written by the generator" % (folder, n) for n in sorted(kept - made)]
        problems += ["data/%s/%s: missing" % (folder, n) for n in sorted(made - kept)]
        for n in sorted(made & kept):
            if not filecmp.cmp(os.path.join(out, folder, n), os.path.join(ROOT, "data", folder, n),
                               shallow=False):
                problems.append("data/%s/%s: differs from the generator's output" % (folder, n))
    for p in problems:
        print(p)
    print("assets: %d problem(s)" % len(problems))
    sys.exit(1 if problems else 0)
