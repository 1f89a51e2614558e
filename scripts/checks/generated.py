# What the files-from-a-generator checks share: run the generator into a temporary folder and
# name every kept file that it did not write, that it wrote but is not kept, or that differs.
import filecmp
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def files_under(top):
    found = set()
    for folder, _, names in os.walk(top):
        for n in names:
            found.add(os.path.relpath(os.path.join(folder, n), top))
    return found


def compare(script, folders, skip=lambda out: set(), label="files"):
    """Runs scripts/<script> --out TMP, which writes TMP/<folder> for each of folders, and
    compares them with data/<folder>; skip(TMP) names paths (as under data/) left out. Exits
    with the verdict."""
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([sys.executable, os.path.join(ROOT, "scripts", script), "--out", out],
                       check=True, stderr=subprocess.DEVNULL)
        left_out = skip(out)
        problems = []
        for folder in folders:
            made = {os.path.join(folder, n) for n in files_under(os.path.join(out, folder))} - left_out
            kept = {os.path.join(folder, n) for n in files_under(os.path.join(ROOT, "data", folder))}
            kept -= left_out
            problems += ["data/%s: not written by the generator" % n for n in sorted(kept - made)]
            problems += ["data/%s: missing" % n for n in sorted(made - kept)]
            for n in sorted(made & kept):
                if not filecmp.cmp(os.path.join(out, n), os.path.join(ROOT, "data", n), shallow=False):
                    problems.append("data/%s: differs from the generator's output" % n)
    for p in problems:
        print(p)
    print("%s: %d problem(s)" % (label, len(problems)))
    sys.exit(1 if problems else 0)
