# A small Ogg Vorbis I writer for mono clips, standard library only, used by make_sounds.py.
#
# One block size per file (short blocks only, so no window switching), one floor 1 whose posts
# sit about a third of an octave apart, one residue 1 whose partitions of 16 lines are coded
# by lattice codebooks chosen by their largest value (three cascaded passes for loud peaks).
# The floor is the quantiser's step at each frequency: residue = round(line / floor). Huffman
# lengths come from the clip's own statistics (a first pass quantises, a second writes).
#
# The same input writes the same bytes on any IEEE-double machine: only + - * / and sqrt touch
# floats (no libm transcendental, no sum() of floats, no complex numbers), the sine tables come
# from dmath, ties in the Huffman build break by index and the Ogg serial is fixed.
import bisect
import heapq
import math

import dmath

VENDOR = b"drivingschool make_sounds"
SERIAL = 0x44530001
PARTITION = 16
FLOOR_MULT = 2
FLOOR_RANGE = 256 // FLOOR_MULT
# floor 1's decibel table: 256 steps from -140 dB to 0 dB
DB_TABLE = [dmath.exp((i - 255) * 0.06296130868913505) for i in range(256)]
STEP_TABLE = [DB_TABLE[y * FLOOR_MULT] for y in range(FLOOR_RANGE)]


# ================================================================ bits and pages
class BitWriter:
    """Vorbis packs bits least significant first."""

    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.bits = 0

    def write(self, value, bits):
        if bits == 0:
            return
        self.acc |= (value & ((1 << bits) - 1)) << self.bits
        self.bits += bits
        while self.bits >= 8:
            self.out.append(self.acc & 255)
            self.acc >>= 8
            self.bits -= 8

    def write_bytes(self, data):
        for b in data:
            self.write(b, 8)

    def data(self):
        out = bytearray(self.out)
        if self.bits:
            out.append(self.acc & 255)
        return bytes(out)


def _crc_table():
    table = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
        table.append(r & 0xFFFFFFFF)
    return table


CRC_TABLE = _crc_table()


def ogg_crc(data):
    crc = 0
    for b in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ CRC_TABLE[((crc >> 24) ^ b) & 255]
    return crc


def ogg_page(packets, granule, sequence, flags):
    lacing = bytearray()
    for p in packets:
        n = len(p)
        lacing += b"\xff" * (n // 255) + bytes([n % 255])
    assert len(lacing) <= 255
    head = bytearray(b"OggS\x00")
    head.append(flags)
    head += (granule & 0xFFFFFFFFFFFFFFFF).to_bytes(8, "little")
    head += SERIAL.to_bytes(4, "little") + sequence.to_bytes(4, "little") + b"\x00\x00\x00\x00"
    head.append(len(lacing))
    page = head + lacing + b"".join(packets)
    page[22:26] = ogg_crc(page).to_bytes(4, "little")
    return bytes(page)


def ogg_stream(headers, audio, granules, length):
    """headers: the three header packets; audio: packets; granules[k]: samples after packet k."""
    pages = [ogg_page([headers[0]], 0, 0, 2), ogg_page(headers[1:], 0, 1, 0)]
    group, segments, size = [], 0, 0
    for k, p in enumerate(audio):
        need = len(p) // 255 + 1
        if group and (segments + need > 255 or size + len(p) > 4096):
            pages.append(ogg_page(group, granules[k - 1], len(pages), 0))
            group, segments, size = [], 0, 0
        group.append(p)
        segments += need
        size += len(p)
    pages.append(ogg_page(group, length, len(pages), 4))
    return b"".join(pages)


# ================================================================ codebooks
def huffman_lengths(counts, limit=20):
    counts = [max(1, c) for c in counts]
    while True:
        heap = [(c, i, None) for i, c in enumerate(counts)]
        heapq.heapify(heap)
        serial = len(counts)
        parent = {}
        while len(heap) > 1:
            a = heapq.heappop(heap)
            b = heapq.heappop(heap)
            node = ("n", serial)
            parent[a[1] if a[2] is None else a[2]] = node
            parent[b[1] if b[2] is None else b[2]] = node
            heapq.heappush(heap, (a[0] + b[0], serial, node))
            serial += 1
        lengths = []
        for i in range(len(counts)):
            d, k = 0, i
            while k in parent:
                k = parent[k]
                d += 1
            lengths.append(d)
        if max(lengths) <= limit:
            return lengths
        counts = [c // 2 + 1 for c in counts]


def codewords(lengths):
    """The decoder's assignment: each entry takes the lowest free codeword of its length."""
    marker = [0] * 33
    words = []
    for length in lengths:
        entry = marker[length]
        assert length == 32 or not (entry >> length), "overfull code"
        words.append(entry)
        for j in range(length, 0, -1):
            if marker[j] & 1:
                marker[j] = marker[j] + 1 if j == 1 else marker[j - 1] << 1
                break
            marker[j] += 1
        for j in range(length + 1, 33):
            if (marker[j] >> 1) == entry:
                entry = marker[j]
                marker[j] = marker[j - 1] << 1
            else:
                break
    # first bit of the codeword is its top bit: store reversed for the LSB-first writer
    out = []
    for w, length in zip(words, lengths):
        r = 0
        for b in range(length):
            r |= ((w >> (length - 1 - b)) & 1) << b
        out.append(r)
    return out


def vorbis_float(v):
    """Integer v as Vorbis' 32-bit codebook float."""
    sign = 0x80000000 if v < 0 else 0
    m = abs(int(v))
    return sign | ((788 << 21) if m else 0) | m


class Book:
    """dim values per entry; with span K the entry's values are -K..K times delta (lookup 1)."""

    def __init__(self, entries, dim=1, span=None, delta=1):
        self.entries, self.dim, self.span, self.delta = entries, dim, span, delta
        self.counts = [0] * entries
        self.lengths = self.words = None

    def index(self, values):
        q = 2 * self.span + 1
        e, mul = 0, 1
        for v in values:
            e += (v + self.span) * mul
            mul *= q
        return e

    def finish(self):
        self.lengths = huffman_lengths(self.counts)
        self.words = codewords(self.lengths)

    def put(self, w, entry):
        w.write(self.words[entry], self.lengths[entry])

    def header(self, w):
        w.write(0x564342, 24)
        w.write(self.dim, 16)
        w.write(self.entries, 24)
        w.write(0, 1)  # not ordered
        w.write(0, 1)  # not sparse
        for n in self.lengths:
            w.write(n - 1, 5)
        if self.span is None:
            w.write(0, 4)
            return
        q = 2 * self.span + 1
        w.write(1, 4)
        w.write(vorbis_float(-self.span * self.delta), 32)
        w.write(vorbis_float(self.delta), 32)
        bits = (q - 1).bit_length()
        w.write(bits - 1, 4)
        w.write(0, 1)  # not cumulative
        for m in range(q):
            w.write(m, bits)


# ================================================================ floor 1
def render_point(x0, y0, x1, y1, x):
    dy = y1 - y0
    adx = x1 - x0
    err = abs(dy) * (x - x0)
    off = err // adx
    return y0 - off if dy < 0 else y0 + off


def render_line(x0, y0, x1, y1, out):
    dy = y1 - y0
    adx = x1 - x0
    ady = abs(dy)
    base = dy // adx if dy >= 0 else -((-dy) // adx)
    sy = base - 1 if dy < 0 else base + 1
    ady -= abs(base) * adx
    y, err = y0, 0
    out[x0] = y
    for x in range(x0 + 1, x1):
        err += ady
        if err >= adx:
            err -= adx
            y += sy
        else:
            y += base
        out[x] = y


class Floor:
    def __init__(self, half, rate):
        self.half = half
        self.rangebits = half.bit_length() - 1
        xs = set()
        f = 50.0
        while f < rate / 2 * 0.93:
            x = int(f / (rate / 2) * half + 0.5)
            if 0 < x < half:
                xs.add(x)
            f *= 1.26
        # coarse posts first so the fine ones are predicted from close neighbours
        ordered = []

        def split(lo, hi, pool):
            inside = [x for x in pool if lo < x < hi]
            if not inside:
                return
            mid = inside[len(inside) // 2]
            ordered.append(mid)
            split(lo, mid, inside)
            split(mid, hi, inside)

        split(0, half, sorted(xs))
        self.xs = [0, half] + ordered
        self.order = sorted(range(len(self.xs)), key=lambda i: self.xs[i])
        self.neighbours = []
        for i in range(2, len(self.xs)):
            lo = max((j for j in range(i) if self.xs[j] < self.xs[i]), key=lambda j: self.xs[j])
            hi = min((j for j in range(i) if self.xs[j] > self.xs[i]), key=lambda j: self.xs[j])
            self.neighbours.append((lo, hi))
        self.book = Book(FLOOR_RANGE)

    def header(self, w, book_number):
        posts = len(self.xs) - 2
        w.write(1, 16)
        w.write(posts, 5)  # partitions, one post each
        for _ in range(posts):
            w.write(0, 4)
        w.write(0, 3)  # class 0: one post
        w.write(0, 2)  # no subclasses
        w.write(book_number + 1, 8)
        w.write(FLOOR_MULT - 1, 2)
        w.write(self.rangebits, 4)
        for x in self.xs[2:]:
            w.write(x, self.rangebits)

    def plan(self, ys):
        """Wanted post values -> (coded values, the decoder's floor curve)."""
        n = len(self.xs)
        final = list(ys[:2])
        used = [True, True] + [False] * (n - 2)
        vals = []
        for i in range(2, n):
            lo, hi = self.neighbours[i - 2]
            pred = render_point(self.xs[lo], final[lo], self.xs[hi], final[hi], self.xs[i])
            high_room = FLOOR_RANGE - pred
            low_room = pred
            room = 2 * min(high_room, low_room)
            d = ys[i] - pred
            small = 2 * d if d > 0 else -2 * d - 1
            if d == 0:
                val = 0
            elif small < room:
                val = small
            elif high_room > low_room:
                val = d + low_room
            else:
                val = high_room - 1 - d
            if val:
                used[lo] = used[hi] = used[i] = True
                final.append(self._decode(val, pred, high_room, low_room, room))
                assert final[-1] == ys[i] and 0 <= val < FLOOR_RANGE
            else:
                final.append(pred)
            vals.append(val)
        curve = [0] * self.half
        lx, ly, hx = 0, final[0] * FLOOR_MULT, 0
        for i in self.order[1:]:
            if used[i]:
                hy = final[i] * FLOOR_MULT
                hx = self.xs[i]
                render_line(lx, ly, hx, hy, curve)
                lx, ly = hx, hy
        return vals, [DB_TABLE[y] for y in curve]

    @staticmethod
    def _decode(val, pred, high_room, low_room, room):
        if val >= room:
            return val - low_room + pred if high_room > low_room else pred - val + high_room - 1
        return pred - (val + 1) // 2 if val & 1 else pred + val // 2


# ================================================================ residue 1
# Each class lists its passes as (book, span, delta): a partition whose largest value fits the
# class's reach is coded by it; the coarse passes carry the peaks, the fine ones the rest.
BOOK_SHAPES = [  # (dim, span, delta)
    (4, 1, 1), (2, 2, 1), (2, 4, 1), (2, 8, 1), (1, 16, 1), (1, 5, 8), (1, 12, 81), (1, 4, 9),
]
CLASSES = [
    [],
    [0],
    [1],
    [2],
    [3],
    [4],
    [5, 2],
    [6, 7, 2],
]
CLASS_WORD = 2  # partitions per class codeword


def class_reach(passes):
    return sum(BOOK_SHAPES[b][1] * BOOK_SHAPES[b][2] for b in passes)


REACH = [class_reach(c) for c in CLASSES]
LIMIT = REACH[-1]


def partition_class(part):
    peak = max(map(abs, part), default=0)
    for c, reach in enumerate(REACH):
        if peak <= reach:
            return c
    return len(REACH) - 1


def split_passes(part, passes):
    """The values of each pass, coarse to fine, that add up to part."""
    out = []
    rest = list(part)
    for b in passes:
        _, span, delta = BOOK_SHAPES[b]
        vals = []
        for i, v in enumerate(rest):
            d = v // delta if delta == 1 else int(math.floor(v / delta + 0.5))
            d = max(-span, min(span, d))
            vals.append(d)
            rest[i] = v - d * delta
        out.append(vals)
    assert not any(rest), rest
    return out


# ================================================================ transform
class Mdct:
    def __init__(self, n):
        self.n = n
        m = n // 2
        self.m = m
        q = m // 2
        self.window = [dmath.sin(math.pi / 2 * dmath.sin_sq((i + 0.5) / n * math.pi)) for i in range(n)]
        self.pre = [(dmath.cos(-math.pi * (k + 0.125) / m), dmath.sin(-math.pi * (k + 0.125) / m))
                    for k in range(q)]
        self.tw = [(dmath.cos(-2 * math.pi * k / q), dmath.sin(-2 * math.pi * k / q)) for k in range(q // 2)]
        bits = q.bit_length() - 1
        self.rev = [int(format(i, "0%db" % bits)[::-1], 2) if bits else 0 for i in range(q)]

    def fft(self, re, im):
        q = len(re)
        re = [re[i] for i in self.rev]
        im = [im[i] for i in self.rev]
        size = 2
        while size <= q:
            half = size // 2
            step = q // size
            for start in range(0, q, size):
                for j in range(half):
                    wr, wi = self.tw[j * step]
                    a = start + j
                    b = a + half
                    xr = re[b] * wr - im[b] * wi
                    xi = re[b] * wi + im[b] * wr
                    re[b] = re[a] - xr
                    im[b] = im[a] - xi
                    re[a] = re[a] + xr
                    im[a] = im[a] + xi
            size *= 2
        return re, im

    def forward(self, x):
        """MDCT of one windowed block: n samples -> n/2 lines."""
        n, m = self.n, self.m
        w = self.window
        h = m // 2
        xs = [x[i] * w[i] for i in range(n)]
        # fold to a DCT-IV of length m: v = (-c_r - d, a - b_r) over the quarters a b c d
        v = [0.0] * m
        for i in range(h):
            v[i] = -xs[3 * h - 1 - i] - xs[3 * h + i]
            v[h + i] = xs[i] - xs[m - 1 - i]
        q = m // 2
        re = [0.0] * q
        im = [0.0] * q
        for k in range(q):
            a = v[2 * k]
            b = v[m - 1 - 2 * k]
            c, s = self.pre[k]
            re[k] = a * c - b * s
            im[k] = a * s + b * c
        re, im = self.fft(re, im)
        out = [0.0] * m
        for k in range(q):
            c, s = self.pre[k]
            yr = re[k] * c - im[k] * s
            yi = re[k] * s + im[k] * c
            out[2 * k] = yr
            out[m - 1 - 2 * k] = -yi
        return out


# ================================================================ the encoder
def encode(samples, rate, block=1024, quality=0.3, loop=False, deadzone=0.1):
    """Mono float samples in [-1, 1] -> bytes of an Ogg Vorbis file that decodes to them.

    quality is the quantiser's step against the local level of the spectrum (smaller is finer)."""
    length = len(samples)
    hop = block // 2
    blocks = -(-length // hop) + 1
    padded = [0.0] * ((blocks + 1) * hop)
    for t in range(-hop, blocks * hop):
        if 0 <= t < length:
            padded[t + hop] = samples[t]
        elif loop and length:
            padded[t + hop] = samples[t % length]
    mdct = Mdct(block)
    floor = Floor(hop, rate)
    books = [Book((2 * s + 1) ** d, d, s, dl) for d, s, dl in BOOK_SHAPES]
    classes = len(CLASSES)
    classbook = Book(classes ** CLASS_WORD, CLASS_WORD)
    # each post's band: from the midpoint to its lower neighbour to the midpoint to its upper
    sx = [floor.xs[i] for i in floor.order]
    edges = [0] + [(sx[j] + sx[j + 1]) // 2 for j in range(len(sx) - 1)] + [hop]
    bands = {}
    for j, i in enumerate(floor.order):
        bands[i] = (edges[j], max(edges[j + 1], edges[j] + 1))
    # scale: lines are 4/n times the plain MDCT (what the decoder's inverse expects)
    scale = 4.0 / block
    quiet = 1.0 / 32768 * 0.35  # below the 16-bit output's step
    frames = []
    for k in range(blocks):
        raw = mdct.forward(padded[k * hop:k * hop + block])
        lines = [c * scale for c in raw]
        peak_band = 0.0
        levels = []
        for i in range(len(floor.xs)):
            lo, hi = bands[i]
            e = 0.0
            for c in lines[lo:hi]:
                e += c * c
            level = math.sqrt(e / (hi - lo))
            levels.append(level)
            if level > peak_band:
                peak_band = level
        if peak_band < quiet:
            frames.append(None)
            continue
        # 60 dB under the block's loudest band nothing is heard: no finer step than that
        masked = peak_band * 0.001
        ys = []
        for level in levels:
            step = max(level * quality, masked, quiet)
            y = bisect.bisect_right(STEP_TABLE, step) - 1
            ys.append(max(0, min(FLOOR_RANGE - 1, y)))
        while True:
            vals, curve = floor.plan(ys)
            res = []
            for c, f in zip(lines, curve):
                r = c / f
                if r >= 0:
                    v = int(r + 0.5 - deadzone) if r > deadzone else 0
                else:
                    v = -int(-r + 0.5 - deadzone) if -r > deadzone else 0
                res.append(v)
            # a line beyond the codebooks' reach: coarser steps for this block, not a clipped peak
            if max(res) <= LIMIT and min(res) >= -LIMIT:
                break
            ys = [min(FLOOR_RANGE - 1, y + 1) for y in ys]
        parts = [res[p:p + PARTITION] for p in range(0, hop, PARTITION)]
        pclass = [partition_class(p) for p in parts]
        while len(pclass) % CLASS_WORD:
            pclass.append(0)
        frames.append((ys[:2], vals, parts, pclass))
    # first pass: statistics for the codebooks
    for fr in frames:
        if fr is None:
            continue
        _, vals, parts, pclass = fr
        for v in vals:
            floor.book.counts[v] += 1
        for g in range(0, len(pclass), CLASS_WORD):
            classbook.counts[_class_entry(pclass[g:g + CLASS_WORD], classes)] += 1
        for p, c in zip(parts, pclass):
            for b, vals_b in zip(CLASSES[c], split_passes(p, CLASSES[c])):
                book = books[b]
                for i in range(0, PARTITION, book.dim):
                    book.counts[book.index(vals_b[i:i + book.dim])] += 1
    all_books = [floor.book, classbook] + books
    for b in all_books:
        b.finish()
    headers = [_identification(rate, block), _comment(), _setup(all_books, floor, hop)]
    packets, granules = [], []
    for k, fr in enumerate(frames):
        w = BitWriter()
        w.write(0, 1)  # audio packet; one mode: no mode bits
        if fr is None:
            w.write(0, 1)
        else:
            w.write(1, 1)
            (y0, y1), vals, parts, pclass = fr
            w.write(y0, 7)
            w.write(y1, 7)
            for v in vals:
                floor.book.put(w, v)
            _write_residue(w, parts, pclass, classbook, books, classes)
        packets.append(w.data())
        granules.append(k * hop)
    return ogg_stream(headers, packets, granules, length)


def _class_entry(group, classes):
    e = 0
    for c in group:
        e = e * classes + c
    return e


def _write_residue(w, parts, pclass, classbook, books, classes):
    split = [split_passes(p, CLASSES[c]) for p, c in zip(parts, pclass)]
    for stage in range(8):
        for g in range(0, len(parts), CLASS_WORD):
            if stage == 0:
                classbook.put(w, _class_entry(pclass[g:g + CLASS_WORD], classes))
            for p in range(g, min(g + CLASS_WORD, len(parts))):
                passes = CLASSES[pclass[p]]
                if stage < len(passes):
                    book = books[passes[stage]]
                    vals = split[p][stage]
                    for i in range(0, PARTITION, book.dim):
                        book.put(w, book.index(vals[i:i + book.dim]))


def _identification(rate, block):
    w = BitWriter()
    w.write(1, 8)
    w.write_bytes(b"vorbis")
    w.write(0, 32)
    w.write(1, 8)
    w.write(rate, 32)
    w.write(0, 32)
    w.write(0, 32)
    w.write(0, 32)
    e = block.bit_length() - 1
    w.write(e, 4)
    w.write(e, 4)
    w.write(1, 1)
    return w.data()


def _comment():
    w = BitWriter()
    w.write(3, 8)
    w.write_bytes(b"vorbis")
    w.write(len(VENDOR), 32)
    w.write_bytes(VENDOR)
    w.write(0, 32)
    w.write(1, 1)
    return w.data()


def _setup(all_books, floor, hop):
    w = BitWriter()
    w.write(5, 8)
    w.write_bytes(b"vorbis")
    w.write(len(all_books) - 1, 8)
    for b in all_books:
        b.header(w)
    w.write(0, 6)  # one time-domain placeholder
    w.write(0, 16)
    w.write(0, 6)  # one floor
    floor.header(w, 0)
    w.write(0, 6)  # one residue
    w.write(1, 16)
    w.write(0, 24)
    w.write(hop, 24)
    w.write(PARTITION - 1, 24)
    w.write(len(CLASSES) - 1, 6)
    w.write(1, 8)  # classbook
    for passes in CLASSES:
        mask = (1 << len(passes)) - 1
        w.write(mask & 7, 3)
        w.write(0, 1)
    for passes in CLASSES:
        for b in passes:
            w.write(b + 2, 8)
    w.write(0, 6)  # one mapping
    w.write(0, 16)
    w.write(0, 1)  # one submap
    w.write(0, 1)  # no coupling
    w.write(0, 2)
    w.write(0, 8)
    w.write(0, 8)  # floor 0
    w.write(0, 8)  # residue 0
    w.write(0, 6)  # one mode
    w.write(0, 1)  # short blocks
    w.write(0, 16)
    w.write(0, 16)
    w.write(0, 8)
    w.write(1, 1)
    return w.data()
