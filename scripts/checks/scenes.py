#!/usr/bin/env python3
# The generated scenes in data/scenes/ are what their generators write: a change to a generator
# that was not run, or a hand-edited scene, fails here, naming the file and its first changed line;
# so does a generator that builds its scene when imported.
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import scenegen  # noqa: E402


def first_difference(a, b):
    for n, (x, y) in enumerate(zip(a, b), start=1):
        if x != y:
            return n
    return min(len(a), len(b)) + 1


problems = []
# A new scene generator joins the list, or its scene would go unchecked.
listed = {script for _, script in scenegen.SCENES} | {"make_assets.py", "make_sounds.py"}
for name in sorted(os.listdir(os.path.join(ROOT, "scripts"))):
    if name.startswith("make_") and name.endswith(".py") and name not in listed:
        problems.append("scripts/%s: not in scenegen.SCENES, so its scene is not checked" % name)
# A generator is functions and a main(): importing one, as make_assets.py imports make_vehicles.py,
# builds and writes nothing.
for _, script in scenegen.SCENES:
    imported = subprocess.run([sys.executable, "-c", "import %s as m; m.main" % script[:-3]],
                              cwd=os.path.join(ROOT, "scripts"), capture_output=True, text=True)
    if imported.stdout:
        problems.append("scripts/%s: importing it writes; its scene is written by main()" % script)
    elif imported.returncode:
        problems.append("scripts/%s: importing it and finding its main() fails: %s"
                        % (script, (imported.stderr.strip().splitlines() or ["?"])[-1]))
with tempfile.TemporaryDirectory() as out:
    for scene, script in scenegen.SCENES:
        made = os.path.join(out, scene)
        with open(made, "w") as f:
            subprocess.run([sys.executable, os.path.join(ROOT, "scripts", script)], stdout=f, check=True)
        with open(made) as f:
            fresh = f.read().split("\n")
        kept_path = os.path.join(ROOT, "data", "scenes", scene)
        if not os.path.exists(kept_path):
            problems.append("data/scenes/%s: missing (python3 scripts/%s > data/scenes/%s)" % (scene, script, scene))
            continue
        with open(kept_path) as f:
            kept = f.read().split("\n")
        if kept != fresh:
            problems.append("data/scenes/%s: differs from what scripts/%s writes, from line %d "
                            "(python3 scripts/%s > data/scenes/%s)"
                            % (scene, script, first_difference(kept, fresh), script, scene))
for p in problems:
    print(p)
print("scenes: %d problem(s)" % len(problems))
sys.exit(1 if problems else 0)
