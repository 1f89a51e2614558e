#!/usr/bin/env python3
# Writes the game's sounds (data/sounds/*.ogg, Ogg Vorbis, mono) and their manifest
# (data/sounds/sounds.json): engine loops per engine kind and engine speed, the driving and town
# effects, the UI click, three exhaust pops and four looping menu tracks. Everything is
# synthesised here and encoded by oggvorbis.py; standard library only, and the same run writes
# the same bytes, so the files are kept in the repository and checked against this script
# (scripts/checks/sounds.py).
#
# An engine loop holds a whole number of engine cycles and every loop's noise and tails wrap
# around its end, so each loop repeats without a seam; its manifest entry gives the engine speed
# it was made at, for the mixer to pitch it to the engine's.
#
# An artist may replace any file with a recording, keeping its name: add the name to REPLACED
# below and run the script again; it then leaves that file alone and marks it "generated": false
# in the manifest, and the check skips it.
# Run: python3 scripts/make_sounds.py          (writes into data/sounds/; --out DIR: DIR/sounds/)
#      python3 scripts/make_sounds.py --only NAME[,NAME]  (just those clips, for listening)
import json
import math
import multiprocessing
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import dmath  # noqa: E402
import oggvorbis  # noqa: E402

ROOT = os.path.dirname(HERE)
SOUNDS = os.path.join(ROOT, "data", "sounds")
RATE = 22050
REPLACED = set()

# ================================================================ oscillators and filters
TABLE = 4096
SINE = [dmath.sin(dmath.TAU * i / TABLE) for i in range(TABLE + 1)]


def sine(phase):
    """sin(2 pi phase) from the table, phase in cycles."""
    p = (phase - math.floor(phase)) * TABLE
    i = int(p)
    f = p - i
    return SINE[i] + (SINE[i + 1] - SINE[i]) * f


def decay(seconds):
    """Per-sample factor that falls to 1/e in the given time."""
    return dmath.exp(-1.0 / (seconds * RATE))


def noise(n, seed):
    r = random.Random(seed)
    return [r.random() * 2.0 - 1.0 for _ in range(n)]


def lowpass(x, hz, passes=1, wrap=False):
    """One-pole low-pass; wrap runs it round a loop twice so its end meets its start."""
    a = 1.0 - dmath.exp(-dmath.TAU * hz / RATE)
    for _ in range(passes):
        y = 0.0
        if wrap:
            for v in x:
                y += a * (v - y)
        out = []
        for v in x:
            y += a * (v - y)
            out.append(y)
        x = out
    return x


def highpass(x, hz, wrap=False):
    lo = lowpass(x, hz, 1, wrap)
    return [a - b for a, b in zip(x, lo)]


def bandpass(x, hz, q, wrap=False):
    """Two-pole resonator (constant peak gain) at hz."""
    w = dmath.TAU * hz / RATE
    alpha = dmath.sin(w) / (2.0 * q)
    a0 = 1.0 + alpha
    b0 = alpha / a0
    a1 = -2.0 * dmath.cos(w) / a0
    a2 = (1.0 - alpha) / a0
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for rnd in range(2 if wrap else 1):
        out = []
        for v in x:
            y = b0 * v - b0 * x2 - a1 * y1 - a2 * y2
            x2, x1 = x1, v
            y2, y1 = y1, y
            out.append(y)
    return out


def mix(*parts):
    n = max(len(p) for _, p in parts)
    out = [0.0] * n
    for gain, p in parts:
        for i, v in enumerate(p):
            out[i] += gain * v
    return out


def normalise(x, peak):
    m = max(map(abs, x), default=0.0)
    k = peak / m if m > 0 else 0.0
    return [v * k for v in x]


def level(x, rms_db, peak=0.9):
    """Scaled to the given loudness (RMS in dB of full scale), or less where its peak would pass
    peak; neighbouring engine loops then match when the mixer crossfades them."""
    m = 0.0
    for v in x:
        if abs(v) > m:
            m = abs(v)
    rms = math.sqrt(math.fsum(v * v for v in x) / len(x))
    k = dmath.exp(rms_db * 0.11512925464970229) / rms  # 10^(dB/20)
    if m * k > peak:
        k = peak / m
    return [v * k for v in x]


def fade(x, start=0.002, end=0.01):
    """Short fades so one-shots start and stop without a click."""
    n = len(x)
    a = max(1, int(start * RATE))
    b = max(1, int(end * RATE))
    out = list(x)
    for i in range(min(a, n)):
        out[i] *= i / a
    for i in range(min(b, n)):
        out[n - 1 - i] *= i / b
    return out


def periodic(hz, length):
    """The nearest frequency that fits a whole number of cycles into the loop."""
    return max(1, int(hz * length / RATE + 0.5)) * RATE / length


def damped(n, hz, tau, phase=0.0):
    k = decay(tau)
    e = 1.0
    out = []
    step = hz / RATE
    for i in range(n):
        out.append(e * sine(phase + i * step))
        e *= k
    return out


def envelope(n, attack, tau):
    k = decay(tau)
    a = max(1, int(attack * RATE))
    e = 1.0
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            out.append(e)
            e *= k
    return out


def shaped(x, env):
    return [a * b for a, b in zip(x, env)]


def sweep(n, f0, f1, tau):
    """Sine whose pitch glides from f0 towards f1 with time constant tau."""
    k = decay(tau)
    f = f0 - f1
    phase = 0.0
    out = []
    for _ in range(n):
        out.append(sine(phase))
        phase += (f1 + f) / RATE
        f *= k
    return out


def secs(s):
    return int(s * RATE + 0.5)


# ================================================================ engines
# cylinders, engine speeds of the loops, the exhaust's resonances (Hz, decay s, gain), how much
# combustion noise and cylinder-to-cylinder unevenness, firing offsets within the cycle.
ENGINES = {
    "small_petrol": dict(cyl=4, idle=850, rpms=(2000, 3800, 6000), limiter=6600,
                         res=((210, 0.012, 1.0), (760, 0.005, 0.45), (2300, 0.002, 0.3)),
                         rasp=0.35, uneven=0.10, offsets=(0, 0, 0, 0), throb=0.8, seed=11),
    "large_petrol": dict(cyl=6, idle=800, rpms=(2000, 3800, 6000), limiter=6200,
                         res=((120, 0.018, 1.0), (430, 0.008, 0.5), (1500, 0.003, 0.2)),
                         rasp=0.2, uneven=0.08, offsets=(0, 0, 0, 0, 0, 0), throb=0.8, seed=12),
    "diesel_taxi": dict(cyl=4, idle=750, rpms=(1800, 3000, 4200), limiter=4600,
                        res=((150, 0.014, 1.0), (520, 0.006, 0.4), (3400, 0.0015, 0.9)),
                        rasp=0.6, uneven=0.12, offsets=(0, 0, 0, 0), knock=True, throb=0.8,
                        seed=13),
    "sports": dict(cyl=8, idle=900, rpms=(2000, 3800, 6000), limiter=7400,
                   res=((95, 0.02, 1.0), (330, 0.01, 0.7), (1250, 0.004, 0.35)),
                   rasp=0.3, uneven=0.14, offsets=(0, 0.06, -0.03, 0.07, 0, -0.06, 0.03, -0.07),
                   throb=1.6, seed=14),
}
SPEEDS = ("low", "mid", "high")
# RMS in dB of full scale: an engine grows louder with its speed, the same for every kind
LOUDNESS = {"low": -18.0, "mid": -16.0, "high": -14.0}


def engine_pulse(spec, seed):
    """One cylinder's exhaust pulse: the pipe's ringing plus a burst of combustion noise."""
    n = secs(0.045)
    out = [0.0] * n
    for hz, tau, gain in spec["res"]:
        for i, v in enumerate(damped(n, hz, tau, 0.25)):
            out[i] += gain * v
    # a fast but not instant rise: the pressure front, without a click
    rise = 6
    for i in range(rise):
        out[i] *= i / rise
    burst = lowpass(noise(n, seed), 2600)
    e, k = 1.0, decay(0.004)
    rasp = spec["rasp"]
    for i in range(n):
        out[i] += rasp * 2.5 * burst[i] * e
        e *= k
    if spec.get("knock"):
        clatter = highpass(noise(n, seed + 7), 2500)
        e, k = 1.0, decay(0.0025)
        for i in range(n):
            out[i] += 0.8 * clatter[i] * e
            e *= k
    return out


def engine_loop(kind, rpm, seconds, seed, cut=None):
    """A seamless loop of whole engine cycles at rpm. cut: (fired, skipped) firings of the
    rev limiter's stutter."""
    spec = ENGINES[kind]
    cyl = spec["cyl"]
    cycle_hz = rpm / 120.0
    if cut:
        group = cut[0] + cut[1]
        groups = max(1, int(seconds * cycle_hz * cyl / group + 0.5))
        firings = groups * group
        cycles = firings / cyl
    else:
        cycles = max(1, int(seconds * cycle_hz + 0.5))
        firings = cycles * cyl
    length = int(cycles * RATE / cycle_hz + 0.5)
    r = random.Random(seed)
    pulses = [engine_pulse(spec, seed * 100 + j) for j in range(6)]
    base = [1.0 + spec["uneven"] * (r.random() * 2 - 1) for _ in range(cyl)]
    out = [0.0] * length
    period = length / firings
    # at speed the next firing cuts the pipe's ringing short
    ring = min(1.0, 1.6 - rpm / 6000.0)
    for f in range(firings):
        if cut and f % (cut[0] + cut[1]) >= cut[0]:
            continue
        j = f % cyl
        # half a firing in, so the loop's seam falls between pulses
        start = int((f + 0.5 + spec["offsets"][j]) * period + 0.5)
        a = base[j] * (1.0 + 0.12 * (r.random() * 2 - 1))
        p = pulses[r.randrange(len(pulses))]
        e = 1.0
        k = decay(0.03 * ring)
        for i, v in enumerate(p):
            out[(start + i) % length] += a * v * e
            e *= k
    # the intake's roar and a little mechanical whine, both wrapping round the loop
    roar = bandpass(noise(length, seed + 1), min(3000.0, 400.0 + rpm * 0.3), 1.2, wrap=True)
    whine_hz = periodic(rpm / 60.0 * 9.0, length)
    whine = [sine(i * whine_hz / RATE) for i in range(length)]
    # the pressure pulsing at the firing rate itself, which the ear hears as the engine's pitch
    rms = math.sqrt(math.fsum(v * v for v in out) / length)
    beat = firings / length
    throb = [sine(i * beat) + 0.3 * sine(2 * i * beat + 0.2) for i in range(length)]
    if cut:
        # the limiter's cuts silence the throb and the roar too, with a short fall and rise
        gate = [1.0 if int(i / period) % (cut[0] + cut[1]) < cut[0] else 0.15 for i in range(length)]
        gate = lowpass(gate, 40, 2, wrap=True)
        throb = [a * b for a, b in zip(throb, gate)]
        roar = [a * b for a, b in zip(roar, gate)]
    load = 0.15 + 0.25 * min(1.0, rpm / 6000.0)
    out = mix((1.0, out), (load, roar), (0.015, whine), (spec["throb"] * rms, throb))
    out = lowpass(out, 6500, 1, wrap=True)
    return out


def engine_clips():
    for kind, spec in ENGINES.items():
        seed = spec["seed"]
        cyl = spec["cyl"]

        def meta(rpm, kind=kind):
            return {"loop": True, "group": "effects", "rpm": rpm, "kind": kind}

        yield ("engine_%s_idle" % kind, (engine_clip, kind, spec["idle"], 1.6, seed, -21.0),
               meta(spec["idle"]), 1024)
        for name, rpm in zip(SPEEDS, spec["rpms"]):
            recipe = (engine_clip, kind, rpm, 1.5, seed + rpm, LOUDNESS[name])
            yield "engine_%s_%s" % (kind, name), recipe, meta(rpm), 1024
        # two engine cycles fired, one cut
        recipe = (engine_clip, kind, spec["limiter"], 0.9, seed + 9, -15.0, (cyl * 2, cyl))
        yield "engine_%s_limiter" % kind, recipe, meta(spec["limiter"]), 1024


def engine_clip(kind, rpm, seconds, seed, loudness, cut=None):
    return level(engine_loop(kind, rpm, seconds, seed, cut), loudness)


# ================================================================ effects
def loop_meta():
    return {"loop": True, "group": "effects"}


def once_meta():
    return {"loop": False, "group": "effects"}


def turbo_whistle():
    n = secs(2.0)
    f1 = periodic(3150, n)
    f2 = periodic(6300, n)
    wob = periodic(3, n)
    x = []
    for i in range(n):
        w = 1.0 + 0.002 * sine(i * wob / RATE)
        x.append(sine(i * f1 / RATE * w) + 0.3 * sine(i * f2 / RATE * w + 0.1))
    hiss = bandpass(noise(n, 21), 3200, 4, wrap=True)
    return normalise(mix((1.0, x), (0.6, hiss)), 0.5)


def turbo_blowoff():
    n = secs(0.8)
    hiss = bandpass(noise(n, 22), 3800, 0.9)
    hiss2 = highpass(noise(n, 23), 5000)
    env = envelope(n, 0.006, 0.16)
    # the valve's chatter at the start
    out = []
    for i in range(n):
        t = i / RATE
        flutter = 1.0 - 0.6 * max(0.0, 1.0 - t / 0.3) * (0.5 + 0.5 * sine(t * 28.0))
        out.append((hiss[i] + 0.5 * hiss2[i]) * env[i] * flutter)
    return fade(normalise(out, 0.7))


def gear_change():
    n = secs(0.3)
    thump = shaped(sweep(n, 160, 70, 0.03), envelope(n, 0.001, 0.04))
    clack = shaped(bandpass(noise(n, 24), 1900, 3), envelope(n, 0.0005, 0.012))
    ring = damped(n, 2650, 0.02)
    late = [0.0] * secs(0.045) + shaped(bandpass(noise(n, 25), 1200, 2), envelope(n, 0.0005, 0.01))
    return fade(normalise(mix((1.0, thump), (1.2, clack), (0.15, ring), (0.7, late[:n])), 0.7))


def tyre_squeal():
    n = secs(2.0)
    fc = periodic(1050, n)
    fm = periodic(7, n)
    fm2 = periodic(2, n)
    x = []
    for i in range(n):
        t = i / RATE
        p = t * fc + 2.5 * sine(t * fm) / fm * 6 + 4.0 * sine(t * fm2 + 0.3) / fm2 * 2
        amp = 0.8 + 0.2 * sine(t * fm2 * 3)
        x.append(amp * (sine(p) + 0.35 * sine(2 * p + 0.2) + 0.15 * sine(3 * p)))
    grit = bandpass(noise(n, 26), 2000, 1.5, wrap=True)
    return normalise(mix((1.0, x), (0.35, grit)), 0.6)


def skid():
    n = secs(2.0)
    rough = lowpass(noise(n, 27), 1800, 2, wrap=True)
    grain = bandpass(noise(n, 28), 650, 1.0, wrap=True)
    # grainy amplitude: slow random flutter made periodic by wrapping
    flutter = lowpass(noise(n, 29), 30, 2, wrap=True)
    flutter = normalise(flutter, 1.0)
    out = [(rough[i] * 2.0 + grain[i]) * (0.7 + 0.3 * flutter[i]) for i in range(n)]
    return normalise(out, 0.55)


def impact(heavy):
    n = secs(1.3 if heavy else 0.45)
    seed = 30 if heavy else 40
    boom = shaped(sweep(n, 110 if heavy else 180, 40 if heavy else 80, 0.06),
                  envelope(n, 0.001, 0.18 if heavy else 0.05))
    crunch = shaped(lowpass(noise(n, seed), 3500), envelope(n, 0.001, 0.12 if heavy else 0.03))
    metal = [0.0] * n
    r = random.Random(seed + 1)
    for _ in range(7 if heavy else 3):
        hz = 600 + r.random() * 2600
        for i, v in enumerate(damped(n, hz, 0.25 if heavy else 0.08)):
            metal[i] += v * (0.3 + 0.7 * r.random())
    parts = [(1.0, boom), (0.8, crunch), (0.12, metal)]
    if heavy:
        # debris: a few late rattles
        rattle = [0.0] * n
        for k in range(9):
            at = secs(0.08 + 0.7 * r.random())
            burst = shaped(bandpass(noise(secs(0.05), seed + 10 + k), 1500 + 3000 * r.random(), 2),
                           envelope(secs(0.05), 0.0005, 0.01))
            for i, v in enumerate(burst):
                if at + i < n:
                    rattle[at + i] += v * (0.3 + 0.7 * r.random())
        parts.append((0.6, rattle))
    return fade(normalise(mix(*parts), 0.85 if heavy else 0.65), 0.0005, 0.05)


def suspension_knock():
    n = secs(0.25)
    thud = shaped(sweep(n, 130, 60, 0.02), envelope(n, 0.001, 0.03))
    knock = shaped(bandpass(noise(n, 50), 700, 2.5), envelope(n, 0.0005, 0.015))
    rattle = [0.0] * secs(0.03) + shaped(bandpass(noise(n, 51), 1500, 3), envelope(n, 0.0005, 0.01))
    return fade(normalise(mix((1.0, thud), (0.6, knock), (0.3, rattle[:n])), 0.6))


def horn():
    n = secs(1.0)
    tones = (periodic(415, n), periodic(520, n))
    x = [0.0] * n
    for f in tones:
        for h in range(1, 12):
            fh = f * h
            if fh > RATE / 2 * 0.9:
                break
            g = 1.0 / h
            for i in range(n):
                x[i] += g * sine(i * fh / RATE + 0.07 * h)
    body = bandpass(x, 2400, 1.5, wrap=True)
    return normalise(mix((0.6, x), (0.8, body)), 0.6)


def indicator_tick():
    n = secs(0.07)
    tick = shaped(bandpass(noise(n, 60), 3200, 3), envelope(n, 0.0002, 0.004))
    body = damped(n, 1350, 0.008)
    late = [0.0] * secs(0.012) + shaped(bandpass(noise(n, 61), 2400, 3), envelope(n, 0.0002, 0.003))
    return fade(normalise(mix((1.0, tick), (0.4, body), (0.5, late[:n])), 0.5), 0.0002, 0.01)


def police_siren():
    n = secs(4.0)
    base = periodic(950, n)
    sweep_hz = 1.0 / (n / RATE)
    phase = 0.0
    out = []
    for i in range(n):
        t = i / RATE
        # one wail up and down per loop; the sweep averages to the base, so the phase closes
        f = base + 380.0 * sine(t * sweep_hz - 0.25)
        phase += f / RATE
        out.append(sine(phase) + 0.3 * sine(2 * phase) + 0.12 * sine(3 * phase))
    return normalise(bandpass(out, 1300, 0.7, wrap=True), 0.6)


def door():
    n = secs(0.6)
    slam = shaped(sweep(n, 120, 55, 0.05), envelope(n, 0.001, 0.07))
    panel = shaped(lowpass(noise(n, 70), 900), envelope(n, 0.001, 0.05))
    latch_at = secs(0.012)
    latch = [0.0] * latch_at + shaped(bandpass(noise(n, 71), 2800, 4), envelope(n, 0.0003, 0.008))
    ring = damped(n, 340, 0.09)
    return fade(normalise(mix((1.0, slam), (0.7, panel), (0.6, latch[:n]), (0.1, ring)), 0.7))


def rain():
    n = secs(4.0)
    bed = lowpass(highpass(noise(n, 80), 400, wrap=True), 5000, 1, wrap=True)
    drops = [0.0] * n
    r = random.Random(81)
    drop_len = secs(0.012)
    for _ in range(1400):
        at = r.randrange(n)
        hz = 1800 + 3500 * r.random()
        g = 0.2 + 0.8 * r.random() * r.random()
        k = decay(0.0015 + 0.002 * r.random())
        e = 1.0
        step = hz / RATE
        for i in range(drop_len):
            drops[(at + i) % n] += g * e * sine(i * step)
            e *= k
    return normalise(mix((1.0, bed), (0.5, drops)), 0.45)


def wind():
    n = secs(5.0)
    base = lowpass(noise(n, 90), 500, 2, wrap=True)
    high = bandpass(noise(n, 91), 900, 2.0, wrap=True)
    gust = periodic(0.4, n)
    gust2 = periodic(1.0, n)
    out = []
    for i in range(n):
        t = i / RATE
        g = 0.65 + 0.25 * sine(t * gust) + 0.1 * sine(t * gust2 + 0.3)
        out.append(base[i] * g + high[i] * g * g * 0.5)
    return normalise(out, 0.5)


def click():
    n = secs(0.05)
    tone = damped(n, 2100, 0.006)
    snap = shaped(highpass(noise(n, 100), 3000), envelope(n, 0.0002, 0.0015))
    return fade(normalise(mix((1.0, tone), (0.8, snap)), 0.5), 0.0002, 0.01)


def exhaust_flame(k):
    n = secs((0.35, 0.45, 0.5)[k])
    r = random.Random(110 + k)
    bang = shaped(sweep(n, 220 - 30 * k, 60, 0.02), envelope(n, 0.0005, 0.03 + 0.01 * k))
    crack = shaped(lowpass(noise(n, 111 + k), 4000 - 600 * k), envelope(n, 0.0003, 0.012 + 0.004 * k))
    parts = [(1.0, bang), (1.1, crack)]
    # a second and third pop follow the first in the bigger ones
    for p in range(k):
        at = secs(0.05 + 0.09 * p + 0.03 * r.random())
        pop = shaped(lowpass(noise(n - at, 115 + 4 * k + p), 3000), envelope(n - at, 0.0003, 0.015))
        parts.append((0.6 - 0.2 * p, [0.0] * at + pop))
    return fade(normalise(mix(*parts), 0.8), 0.0003, 0.03)


def effect_clips():
    loop, once = loop_meta(), once_meta()
    yield "turbo_whistle", (turbo_whistle,), loop, 2048
    yield "turbo_blowoff", (turbo_blowoff,), once, 512
    yield "gear_change", (gear_change,), once, 512
    yield "tyre_squeal", (tyre_squeal,), loop, 1024
    yield "skid", (skid,), loop, 1024
    yield "impact_light", (impact, False), once, 512
    yield "impact_heavy", (impact, True), once, 512
    yield "suspension_knock", (suspension_knock,), once, 512
    yield "horn", (horn,), loop, 2048
    yield "indicator_tick", (indicator_tick,), once, 512
    yield "police_siren", (police_siren,), loop, 2048
    yield "door", (door,), once, 512
    yield "rain", (rain,), loop, 1024
    yield "wind", (wind,), loop, 1024
    yield "click", (click,), once, 512
    for k in range(3):
        yield "exhaust_flame_%d" % (k + 1), (exhaust_flame, k), once, 512


# ================================================================ music
def note_hz(midi):
    return 440.0 * dmath.pow2((midi - 69) / 12.0)


class Loop:
    """A track's buffer: whatever rings past the end comes in again at the start."""

    def __init__(self, bpm, bars):
        self.beat = 60.0 / bpm * RATE
        self.n = int(bars * 4 * self.beat + 0.5)
        self.buf = [0.0] * self.n

    def at(self, beat):
        return int(beat * self.beat + 0.5)

    def add(self, beat, sound, gain=1.0):
        start = self.at(beat)
        n, buf = self.n, self.buf
        for i, v in enumerate(sound):
            buf[(start + i) % n] += gain * v


def kick(tone=1.0):
    n = secs(0.4)
    body = shaped(sweep(n, 150 * tone, 45 * tone, 0.03), envelope(n, 0.001, 0.13))
    tick = shaped(lowpass(noise(n, 200), 3000), envelope(n, 0.0003, 0.004))
    return mix((1.0, body), (0.3, tick))


def snare(seed, bright=1.0):
    n = secs(0.3)
    rattle = shaped(bandpass(noise(n, seed), 2000 * bright, 0.7), envelope(n, 0.001, 0.07))
    tone = damped(n, 190, 0.045)
    return mix((1.0, rattle), (0.5, tone))


def hat(seed, open_=False):
    n = secs(0.3 if open_ else 0.08)
    return shaped(highpass(noise(n, seed), 6500), envelope(n, 0.0005, 0.09 if open_ else 0.018))


def blep(t, dt):
    """Smooths an oscillator's jump at phase 0 over a sample either side, so it does not alias."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def voice(freq, dur, wave, cutoff, attack=0.005, release=0.08, tau=None, detune=0.0):
    """A held note: naive oscillator through a one-pole low-pass, attack-hold-release shaped."""
    n = secs(dur + release)
    held = secs(dur)
    step = freq / RATE
    step2 = step * (1.0 + detune)
    a = 1.0 - dmath.exp(-dmath.TAU * min(cutoff, RATE * 0.45) / RATE)
    att = max(1, secs(attack))
    rel = decay(release / 3.0)
    k = decay(tau) if tau else 1.0
    p = p2 = 0.3
    y = 0.0
    e = 1.0
    g = 1.0
    out = []
    for i in range(n):
        if wave == "saw":
            v = 2.0 * p - 1.0 - blep(p, step)
            if detune:
                v = 0.5 * (v + 2.0 * p2 - 1.0 - blep(p2, step2))
        elif wave == "square":
            h = p + 0.5 if p < 0.5 else p - 0.5
            v = (1.0 if p < 0.5 else -1.0) + blep(p, step) - blep(h, step)
        elif wave == "tri":
            v = 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
        else:
            v = sine(p)
        p += step
        if p >= 1.0:
            p -= 1.0
        p2 += step2
        if p2 >= 1.0:
            p2 -= 1.0
        y += a * (v - y)
        env = (i / att if i < att else 1.0) * e * g
        e *= k
        if i >= held:
            g *= rel
        out.append(y * env)
    return out


def epiano(freq, dur):
    """Two-operator FM: a bell-like strike that mellows as it rings."""
    n = secs(dur + 0.25)
    held = secs(dur)
    step = freq / RATE
    e, k = 1.0, decay(0.9)
    idx, ki = 1.6, decay(0.25)
    g, rel = 1.0, decay(0.07)
    out = []
    for i in range(n):
        p = i * step
        out.append(sine(p + idx * sine(p) / dmath.TAU * 2) * e * g)
        e *= k
        idx *= ki
        if i >= held:
            g *= rel
    return out


SCALES = {"minor": (0, 2, 3, 5, 7, 8, 10), "major": (0, 2, 4, 5, 7, 9, 11), "dorian": (0, 2, 3, 5, 7, 9, 10)}


def melody(loop, bars, chords, key, scale, rhythm, seed, make, gain, low, high, first_bar=0):
    r = random.Random(seed)
    degrees = SCALES[scale]
    pitches = [key + 12 * o + d for o in range(-2, 4) for d in degrees]
    pitches = [p for p in pitches if low <= p <= high]
    last = pitches[len(pitches) // 2]
    for bar in range(first_bar, bars):
        chord = chords[bar % len(chords)]
        for beat, dur in rhythm[bar % len(rhythm)]:
            strong = beat == int(beat)
            options = [p for p in pitches if abs(p - last) <= 7]
            tones = [p for p in options if (p - chord[0]) % 12 in [(c - chord[0]) % 12 for c in chord]]
            pick = r.choice(tones if (strong and tones) else options)
            last = pick
            loop.add(bar * 4 + beat, make(note_hz(pick), dur * loop.beat / RATE), gain)


def chord_notes(root, quality):
    return [root + i for i in {"m": (0, 3, 7), "M": (0, 4, 7), "m7": (0, 3, 7, 10), "M7": (0, 4, 7, 11),
                               "7": (0, 4, 7, 10)}[quality]]


def track_menu1():
    # bright house: four on the floor, offbeat chord stabs, octave bass, a lead in the second half
    bpm, bars = 124, 8
    loop = Loop(bpm, bars)
    beat_s = 60.0 / bpm
    prog = [(57, "m"), (53, "M"), (48, "M"), (55, "M")]
    chords = [chord_notes(r, q) for r, q in prog]
    k, s, h, oh = kick(), snare(300), hat(301), hat(302, True)
    for bar in range(bars):
        ch = chords[bar % 4]
        for b in range(4):
            t = bar * 4 + b
            loop.add(t, k, 0.9)
            loop.add(t + 0.5, h, 0.25)
            if b in (1, 3):
                loop.add(t, s, 0.45)
            if b == 3:
                loop.add(t + 0.5, oh, 0.15)
            for half in (0, 0.5):
                note = ch[0] - 24 + (12 if half else 0)
                loop.add(t + half, voice(note_hz(note), beat_s * 0.4, "saw", 700, release=0.04), 0.35)
            for c in ch:
                stab = voice(note_hz(c), beat_s * 0.22, "saw", 2200, release=0.06, detune=0.006)
                loop.add(t + 0.5, stab, 0.09)
    rhythm = [[(0, 0.75), (0.75, 0.75), (1.5, 0.5), (2, 1), (3, 0.5), (3.5, 0.5)],
              [(0, 1.5), (1.5, 0.5), (2, 0.5), (2.5, 1.5)]]
    melody(loop, bars, chords, 57, "minor", rhythm, 310,
           lambda f, d: voice(f, d, "square", 2600, release=0.08), 0.12, 69, 84, first_bar=4)
    return loop.buf


def track_menu2():
    # slow and soft: electric piano chords, round bass, brushed drums, lazy swing
    bpm, bars = 86, 6
    loop = Loop(bpm, bars)
    beat_s = 60.0 / bpm
    prog = [(53, "M7"), (52, "m7"), (50, "m7"), (48, "M7"), (46, "M7"), (48, "7")]
    chords = [chord_notes(r, q) for r, q in prog]
    k, s = kick(0.8), lowpass(snare(320, 0.6), 2500)
    for bar in range(bars):
        ch = chords[bar]
        t0 = bar * 4
        for b, g in ((0, 0.7), (2.5, 0.5)):
            loop.add(t0 + b, k, g)
        for b in (1, 3):
            loop.add(t0 + b, s, 0.35)
        for e in range(8):
            swing = 0.08 if e % 2 else 0.0
            loop.add(t0 + e * 0.5 + swing, hat(330 + e), 0.08 if e % 2 else 0.12)
        for i, c in enumerate(ch):
            loop.add(t0 + 0.02 * i, epiano(note_hz(c), beat_s * 1.8), 0.13)
            loop.add(t0 + 2.5 + 0.02 * i, epiano(note_hz(c), beat_s * 1.3), 0.09)
        root = ch[0] - 24
        for b, d, off in ((0, 1.4, 0), (1.5, 0.4, 7), (2, 1.4, 0), (3.5, 0.4, 12)):
            loop.add(t0 + b, voice(note_hz(root + off), beat_s * d, "tri", 500, release=0.1), 0.4)
    rhythm = [[(0.5, 1), (1.5, 0.5), (2, 2)], [(0, 1.5), (2, 0.5), (2.5, 0.5), (3, 1)]]
    melody(loop, bars, chords, 53, "major", rhythm, 340,
           lambda f, d: voice(f, d, "sine", 3000, attack=0.02, release=0.2), 0.12, 65, 81, first_bar=2)
    return loop.buf


def track_menu3():
    # night drive: sixteenth arpeggio, wide pad, steady backbeat
    bpm, bars = 108, 8
    loop = Loop(bpm, bars)
    beat_s = 60.0 / bpm
    prog = [(52, "m"), (48, "M"), (55, "M"), (50, "M")]
    chords = [chord_notes(r, q) for r, q in prog]
    k, s = kick(0.9), snare(350, 1.2)
    for bar in range(bars):
        ch = chords[bar % 4]
        t0 = bar * 4
        for b in (0, 2, 2.75):
            loop.add(t0 + b, k, 0.8)
        for b in (1, 3):
            loop.add(t0 + b, s, 0.5)
        for e in range(8):
            loop.add(t0 + e * 0.5, hat(360 + e % 3), 0.1)
        arp = ch + [ch[1] + 12]
        for i in range(16):
            note = arp[(i * 3) % len(arp)] + (12 if i % 8 >= 4 else 0)
            pluck = voice(note_hz(note), beat_s * 0.18, "saw", 1800, release=0.05, tau=0.15)
            loop.add(t0 + i * 0.25, pluck, 0.09)
        for c in ch:
            pad = voice(note_hz(c - 12), beat_s * 3.8, "saw", 900, attack=0.4, release=0.3, detune=0.008)
            loop.add(t0, pad, 0.08)
        for b in range(8):
            loop.add(t0 + b * 0.5, voice(note_hz(ch[0] - 24), beat_s * 0.35, "saw", 400, release=0.03), 0.35)
    rhythm = [[(0, 2), (2, 1), (3, 1)], [(0, 3), (3, 1)]]
    melody(loop, bars, chords, 52, "minor", rhythm, 370,
           lambda f, d: voice(f, d, "tri", 3000, attack=0.03, release=0.25), 0.16, 64, 83, first_bar=2)
    return loop.buf


def track_menu4():
    # funk: syncopated bass, clipped clav chords, sixteenth hats
    bpm, bars = 100, 8
    loop = Loop(bpm, bars)
    beat_s = 60.0 / bpm
    prog = [(50, "m7"), (55, "7")]
    chords = [chord_notes(r, q) for r, q in prog]
    k, s = kick(1.1), snare(380, 1.4)
    bass = [(0, 0, 0.3), (0.75, 0, 0.15), (1.5, 12, 0.2), (2, 0, 0.3), (2.75, 10, 0.15), (3.25, 7, 0.2),
            (3.5, 5, 0.2)]
    for bar in range(bars):
        ch = chords[bar % 2]
        t0 = bar * 4
        for b in (0, 1.75, 2.5):
            loop.add(t0 + b, k, 0.8)
        for b in (1, 3):
            loop.add(t0 + b, s, 0.5)
        loop.add(t0 + 3.75, s, 0.15)
        for i in range(16):
            loop.add(t0 + i * 0.25, hat(390 + i % 4), 0.11 if i % 4 == 2 else 0.06)
        for b, off, d in bass:
            note = voice(note_hz(ch[0] - 24 + off), beat_s * d, "square", 650, release=0.03, tau=0.3)
            loop.add(t0 + b, note, 0.28)
        for b in (0.5, 1.25, 2.5, 3.25):
            for c in ch[1:]:
                clav = voice(note_hz(c), beat_s * 0.12, "square", 2500, release=0.02, tau=0.08)
                loop.add(t0 + b, clav, 0.05)
    rhythm = [[(0, 0.5), (0.5, 0.5), (1, 0.25), (1.5, 1), (3, 0.5)],
              [(0.25, 0.5), (1, 1), (2.5, 0.5), (3, 1)]]
    melody(loop, bars, chords, 50, "dorian", rhythm, 400,
           lambda f, d: voice(f, d, "saw", 2200, release=0.1, tau=0.6), 0.1, 62, 81, first_bar=4)
    return loop.buf


def music_clips():
    for k, make in enumerate((track_menu1, track_menu2, track_menu3, track_menu4)):
        yield "music/menu%d" % (k + 1), (music_clip, make), {"loop": True, "group": "music"}, 1024


def music_clip(make):
    return normalise(make(), 0.8)


# ================================================================ writing
# the quantiser's step against the local level of the spectrum: about 35 dB of signal to noise
QUALITY = 0.05


def clips():
    """name -> (how to make its samples, manifest entry, block size), in the manifest's order."""
    table = {}
    for group in (engine_clips, effect_clips, music_clips):
        for name, recipe, meta, block in group():
            table[name] = (recipe, meta, block)
    return table


def samples_of(name):
    recipe = clips()[name][0]
    return recipe[0](*recipe[1:])


def build(name):
    """(name, ogg bytes) of one clip, made on its own (a worker's job)."""
    _, meta, block = clips()[name]
    return name, oggvorbis.encode(samples_of(name), RATE, block=block, quality=QUALITY,
                                  loop=meta["loop"])


def main():
    # --out DIR writes DIR/sounds instead (scripts/checks/sounds.py compares)
    out = os.path.join(sys.argv[sys.argv.index("--out") + 1], "sounds") if "--out" in sys.argv else SOUNDS
    table = clips()
    names = list(table)
    if "--only" in sys.argv:
        names = sys.argv[sys.argv.index("--only") + 1].split(",")
    todo = [n for n in names if n not in REPLACED]
    # the longest first, so the workers finish together
    todo.sort(key=lambda n: (not n.startswith("music/"), n))
    with multiprocessing.Pool(min(4, os.cpu_count() or 1)) as pool:
        made = dict(pool.imap_unordered(build, todo))
    total = 0
    for name in todo:
        path = os.path.join(out, name + ".ogg")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(made[name])
        total += len(made[name])
    if "--only" not in sys.argv:
        manifest = {}
        for name, (_, meta, _) in table.items():
            manifest[name] = dict(meta, generated=False) if name in REPLACED else meta
        with open(os.path.join(out, "sounds.json"), "w") as f:
            json.dump({"clips": manifest}, f, indent=1, sort_keys=True)
            f.write("\n")
    print("sounds: %d clips written, %d bytes" % (len(todo), total), file=sys.stderr)


if __name__ == "__main__":
    main()
