#!/usr/bin/env python3
# Decodes every sound in data/sounds/ with real Vorbis decoders (oggdec from vorbis-tools, on
# libvorbisfile, and stb_vorbis when a C compiler is there) and compares the result with what
# make_sounds.py synthesised: length, gain and signal-to-noise ratio per clip, and for each
# engine loop the strongest low component of its spectrum against the firing frequency
# (rpm / 60 * cylinders / 2). Exits non-zero when a file does not decode, has the wrong length
# or is far from its source, or when a loop's end does not run smoothly into its start.
# scripts/test runs it (needs oggdec; stb_vorbis is tried where cc and its header are).
# Run: python3 scripts/sound_report.py [NAME ...]
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_sounds as ms  # noqa: E402

STB = r"""
#include <stdio.h>
#include <stb/stb_vorbis.h>
int main(int argc, char **argv) {
  int ch, rate; short *out;
  int n = stb_vorbis_decode_filename(argv[1], &ch, &rate, &out);
  if (n < 0) return 1;
  FILE *f = fopen(argv[2], "wb"); fwrite(out, 2, (size_t)n * ch, f); fclose(f);
  return 0;
}
"""
MIN_SNR = 30.0


def read_raw(path):
    with open(path, "rb") as f:
        data = f.read()
    return [v / 32768.0 for v in struct.unpack("<%dh" % (len(data) // 2), data)]


def compare(src, out):
    if len(out) != len(src):
        return None, None
    num = den = err = 0.0
    for a, b in zip(src, out):
        num += a * b
        den += a * a
        err += (a - b) * (a - b)
    return num / den, 10.0 * math.log10(den / max(err, 1e-20))


def seam(x):
    """The step from a loop's last sample to its first, against the largest steps inside it (the
    99th percentile): above 1 the seam is a step the loop does not make elsewhere."""
    steps = [abs(x[i + 1] - x[i]) for i in range(len(x) - 1)]
    steps.sort()
    return abs(x[0] - x[-1]) / max(steps[len(steps) * 99 // 100], 1e-9)


def strongest(x, lo, hi):
    """Frequency of the largest DFT bin between lo and hi Hz (x is one whole loop)."""
    # averaging 8 samples is low-pass enough for components below 1.5 kHz and 8 times faster
    x = [x[i] + x[i + 1] + x[i + 2] + x[i + 3] + x[i + 4] + x[i + 5] + x[i + 6] + x[i + 7]
         for i in range(0, len(x) - 7, 8)]
    rate = ms.RATE / 8.0
    n = len(x)
    best, best_f = -1.0, 0.0
    for k in range(max(1, int(lo * n / rate)), int(hi * n / rate) + 1):
        w = 2.0 * math.pi * k / n
        c = 2.0 * math.cos(w)
        s1 = s2 = 0.0
        for v in x:
            s1, s2 = v + c * s1 - s2, s1
        power = s1 * s1 + s2 * s2 - c * s1 * s2
        if power > best:
            best, best_f = power, k * rate / n
    return best_f


def main():
    sounds = os.path.join(ms.ROOT, "data", "sounds")
    with open(os.path.join(sounds, "sounds.json")) as f:
        manifest = json.load(f)["clips"]
    names = sys.argv[1:] or [n for n, m in manifest.items() if m.get("generated", True)]
    bad = 0
    with tempfile.TemporaryDirectory() as tmp:
        stb = None
        if shutil.which("cc"):
            with open(os.path.join(tmp, "stb.c"), "w") as f:
                f.write(STB)
            stb = os.path.join(tmp, "stb")
            if subprocess.run(["cc", "-O2", "-o", stb, os.path.join(tmp, "stb.c"), "-lm"],
                              capture_output=True).returncode:
                stb = None
        print("%-30s %7s %8s %7s %7s %s" % ("clip", "bytes", "seconds", "gain", "snr dB", "notes"))
        for name in names:
            path = os.path.join(sounds, name + ".ogg")
            src = ms.samples_of(name)
            raw = os.path.join(tmp, "out.raw")
            run = subprocess.run(["oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", raw, path],
                                 capture_output=True, text=True)
            notes = []
            if run.returncode:
                print("%-30s does not decode: %s" % (name, run.stderr.strip()))
                bad += 1
                continue
            decoded = read_raw(raw)
            gain, snr = compare(src, decoded)
            if stb:
                if subprocess.run([stb, path, raw]).returncode:
                    notes.append("stb_vorbis fails")
                else:
                    g2, s2 = compare(src, read_raw(raw))
                    notes.append("stb %s" % ("wrong length" if s2 is None else "%.1f dB" % s2))
            meta = manifest[name]
            if meta["loop"] and snr is not None:
                jump = seam(decoded)
                notes.append("seam %.1f" % jump)
                if jump > 1.5:
                    notes.append("BAD seam")
            if "rpm" in meta:
                cyl = ms.ENGINES[meta["kind"]]["cyl"]
                firing = meta["rpm"] / 60.0 * cyl / 2.0
                peak = strongest(decoded, 10, min(1500.0, firing * 1.5))
                notes.append("firing %.0f Hz, peak %.0f Hz (x%.2f)" % (firing, peak, peak / firing))
                # the limiter's stutter moves energy off the firing rate; the steady loops keep it
                if not name.endswith("_limiter") and abs(peak / firing - 1.0) > 0.03:
                    notes.append("BAD pitch")
            if snr is None:
                print("%-30s wrong length" % name)
                bad += 1
                continue
            if snr < MIN_SNR or any("fails" in n or "wrong" in n or "BAD" in n for n in notes):
                bad += 1
                notes.append("BAD")
            print("%-30s %7d %8.2f %7.3f %7.1f %s" % (name, os.path.getsize(path), len(src) / ms.RATE, gain,
                                                    snr, "; ".join(notes)))
    print("%d bad" % bad)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
