#!/usr/bin/env python3
"""Draws the tool-bar images under resources/image/ and the window icon
resources/orvo.ico. Each image is a strip of state frames side by side, in
the order the style sheet slices them:

  top tools     80 x 80 frames: normal, hover, pressed, checked, disabled
  left tools    60 x 52 frames: the same five states
  account       47 x 47 frames: normal, hover, pressed, checked
  navigate.png  20 x 20 cells: a column per view (left, right, top, home,
                front), a row per state (normal, hover, pressed)
  job switch    26 x 58, one image per state
  profile list  18 x 18: the change marker and the shown / hidden icons
  hellow/       the What's New pictures: p1_i1 .. p4_i1 (1200 x 830, JPEG),
                neutral drawings of the four notes, and p5_i1 (696 x 210,
                PNG), a plain banner with a resin-bottle row
  dental casts  120 x 70, one image per state (normal, hover, checked):
                dental_cast_h* an arch lying flat, dental_cast_v* standing

Standard library only (a small baseline JPEG encoder is below)."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(HERE, "..", "resources")
OUT = os.path.join(RES, "image")

# Glyphs on a 9 x 9 grid; '#' is ink.
GLYPHS = {
    "new": ["#######..", "#.....##.", "#......##", "#.......#", "#.......#", "#.......#", "#.......#",
            "#.......#", "#########"],
    "open": ["###......", "#..####..", "#.......#", "#.#######", "#.#.....#", "##.....#.", "##....#..",
             "#.....#..", "#######.."],
    "save": ["#########", "#.#####.#", "#.#####.#", "#.......#", "#.......#", "#.#####.#", "#.#...#.#",
             "#.#...#.#", "#########"],
    "saveas": ["#######..", "#.###.#..", "#.....#..", "#.###.#..", "#######.#", "......##.", ".....##..",
               "....##...", "...#....."],
    "export": ["....#....", "...###...", "..#.#.#..", "....#....", "....#....", "#...#...#", "#.......#",
               "#.......#", "#########"],
    "undo": ["..#......", ".##......", "#######..", ".##....#.", "..#.....#", "........#", "........#",
             ".......#.", "..#####.."],
    "redo": ["......#..", "......##.", "..#######", ".#....##.", "#.....#..", "#........", "#........",
             ".#.......", "..#####.."],
    "copy": ["#####....", "#...#....", "#...#....", "#..######", "####....#", "...#....#", "...#....#",
             "...#....#", "...######"],
    "scan": ["##.....##", "#.......#", "...###...", "..#####..", "..#####..", "..#####..", "...###...",
             "#.......#", "##.....##"],
    "split": ["...###...", "..#####..", ".#######.", ".........", "#########", ".........", ".#######.",
              "..#####..", "...###..."],
    "hollow": ["..#####..", ".#.....#.", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
               ".#.....#.", "..#####.."],
    "hole": ["#########", "#.......#", "#..###..#", "#.#...#.#", "#.#...#.#", "#.#...#.#", "#..###..#",
             "#.......#", "#########"],
    "text": ["#########", "#...#...#", "....#....", "....#....", "....#....", "....#....", "....#....",
             "....#....", "...###..."],
    "arrange": ["###...###", "###...###", "###...###", ".........", ".........", ".........", "###...###",
                "###...###", "###...###"],
    "repair": ["......##.", ".....#..#", "....#..#.", "...#..#..", "..#..#...", ".#..#....", "#..#.....",
               "#.#......", "##......."],
    "move": ["....#....", "...###...", "....#....", ".#..#..#.", "#########", ".#..#..#.", "....#....",
             "...###...", "....#...."],
    "rot": ["..#####..", ".#.....#.", "#.......#", "#.......#", "#.......#", "#.....#.#", ".#...###.",
            "..#...#..", "........."],
    "size": ["#####....", "##.......", "#.#......", "#..#.....", "....#....", ".....#..#", "......#.#",
             ".......##", "....#####"],
    "support": ["#########", "..#...#..", "..#...#..", "..#...#..", "..#...#..", "..#...#..", "..#...#..",
                ".###.###.", "#########"],
    "cloud": [".........", "...###...", "..#...#..", ".#.....##", "#........", "#........", ".########",
              ".........", "........."],
    "user": ["...###...", "..#...#..", "..#...#..", "...###...", ".........", "..#####..", ".#.....#.",
             "#.......#", "#########"],
    "diff": ["...###...", "..#####..", ".###.###.", ".###.###.", ".###.###.", ".#######.", ".###.###.",
             "..#####..", "...###..."],
    "eye": [".........", "..#####..", ".#.....#.", "#...#...#", "#..###..#", "#...#...#", ".#.....#.",
            "..#####..", "........."],
    "account": ["...###...", "..#####..", "..#####..", "...###...", ".........", "..#####..", ".#######.",
                "#########", "#########"],
}

INK = (230, 230, 230, 255)
GREY = (120, 120, 120, 255)
STATES = {
    "normal": ((0, 0, 0, 0), INK),
    "hover": ((70, 70, 70, 255), INK),
    "pressed": ((0, 120, 170, 255), INK),
    "checked": ((0, 161, 223, 255), (255, 255, 255, 255)),
    "disabled": ((0, 0, 0, 0), GREY),
}
FIVE = ["normal", "hover", "pressed", "checked", "disabled"]
FOUR = ["normal", "hover", "pressed", "checked"]


class Image:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def fill(self, x0, y0, w, h, rgba):
        for y in range(max(0, y0), min(self.h, y0 + h)):
            for x in range(max(0, x0), min(self.w, x0 + w)):
                self.px[y][x] = rgba

    def png(self):
        raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))

    def save(self, name):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(self.png())


def frame(img, x0, w, h, state, glyph, top=None, scale=None):
    """One state frame at x0 with the glyph centred (or at top)."""
    background, ink = STATES[state]
    img.fill(x0 + 2, 2, w - 4, h - 4, background)
    rows = GLYPHS[glyph]
    s = scale or max(1, min(w, h) // 18)
    gw = len(rows[0]) * s
    gx = x0 + (w - gw) // 2
    gy = top if top is not None else (h - len(rows) * s) // 2
    for j, row in enumerate(rows):
        for i, c in enumerate(row):
            if c == "#":
                img.fill(gx + i * s, gy + j * s, s, s, ink)


def strip(name, glyph, w, h, states, top=None, scale=None):
    img = Image(w * len(states), h)
    for k, state in enumerate(states):
        frame(img, k * w, w, h, state, glyph, top, scale)
    img.save(name)


TOP_TOOLS = {
    "toptool_new.png": "new", "toptool_open.png": "open", "toptool_save.png": "save",
    "toptool_saveas.png": "saveas", "toptool_exportstl.png": "export", "toptool_undo.png": "undo",
    "toptool_redo.png": "redo", "toptool_copy.png": "copy", "leftTool_ScanDentalReapair.png": "scan",
    "lefttool_split.png": "split", "toptool_hollow.png": "hollow", "lefttool_bool.png": "hole",
    "lefttool_text.png": "text", "leftTool_Dentalsort.png": "arrange", "toptool_repair.png": "repair",
}
LEFT_TOOLS = {
    "lefttool_move.png": "move", "lefttool_rot.png": "rot", "lefttool_size.png": "size",
    "lefttool_support.png": "support",
}
ACCOUNT = {"userCloud.png": "cloud", "userLogin.png": "user", "title_account.png": "account"}
VIEWS = ["rot", "rot", "move", "account", "size"]  # left, right, top, home, front


def navigate():
    img = Image(5 * 20, 3 * 20)
    for row, state in enumerate(["normal", "hover", "pressed"]):
        background, ink = STATES[state]
        for col, glyph in enumerate(VIEWS):
            img.fill(col * 20 + 1, row * 20 + 1, 18, 18, background if state != "normal" else (60, 60, 60, 255))
            rows = GLYPHS[glyph]
            for j, r in enumerate(rows):
                for i, c in enumerate(r):
                    if c == "#":
                        img.fill(col * 20 + 1 + 2 * i, row * 20 + 1 + 2 * j, 2, 2, ink)
    img.save("navigate.png")


def job_switch():
    # on: the job panel is in (arrow points right, to push it out).
    for name, pointing_right, hovered in (("righttools-on-on.png", True, False),
                                          ("righttools-on.png", True, True),
                                          ("righttools-off-off.png", False, False),
                                          ("righttools-off-on.png", False, True)):
        img = Image(26, 58)
        img.fill(0, 0, 26, 58, (0, 161, 223, 255) if hovered else (70, 70, 70, 255))
        for k in range(8):
            x = 9 + k if pointing_right else 17 - k
            img.fill(x, 21 + k, 1, 16 - 2 * k, (255, 255, 255, 255))
        img.save(name)


def profile_icons():
    for name, glyph, ink in (("profile_diff_icon.png", "diff", (255, 160, 0, 255)),
                             ("icon_information_open_b.png", "eye", (0, 163, 224, 255)),
                             ("icon_information_open.png", "eye", (110, 110, 110, 255))):
        img = Image(18, 18)
        for j, r in enumerate(GLYPHS[glyph]):
            for i, c in enumerate(r):
                if c == "#":
                    img.fill(2 * i, 2 * j, 2, 2, ink)
        img.save(name)


def dental_arch_points(cx, cy, rx, ry):
    """Cells of a U-shaped band opening downward, as seen from above."""
    import math
    cells = set()
    for k in range(0, 181, 3):
        a = math.radians(k)
        for t in range(-3, 4):
            x = cx + (rx + t) * math.cos(a)
            y = cy - (ry + t) * math.sin(a)
            cells.add((int(round(x)), int(round(y))))
    return cells


def dental_casts():
    looks = {"": ((70, 70, 70, 255), INK), "_hover": ((95, 95, 95, 255), INK),
             "_checked": ((0, 161, 223, 255), (255, 255, 255, 255))}
    for suffix, (background, ink) in looks.items():
        lying = Image(120, 70)
        lying.fill(0, 0, 120, 70, background)
        # The tray line, then the arch from above with its base under it.
        lying.fill(20, 58, 80, 2, ink)
        for x, y in dental_arch_points(60, 50, 26, 30):
            lying.fill(x, y, 2, 2, ink)
        lying.save("dental_cast_h%s.png" % suffix)
        standing = Image(120, 70)
        standing.fill(0, 0, 120, 70, background)
        standing.fill(20, 58, 80, 2, ink)
        # Three arches on edge, tilted, side by side.
        for k in range(3):
            x0 = 34 + 20 * k
            for j in range(40):
                standing.fill(x0 + j // 5, 16 + j, 6, 1, ink)
        standing.save("dental_cast_v%s.png" % suffix)


def icon():
    img = Image(64, 64)
    img.fill(4, 4, 56, 56, (0, 161, 223, 255))
    rows = GLYPHS["support"]
    for j, r in enumerate(rows):
        for i, c in enumerate(r):
            if c == "#":
                img.fill(5 + 6 * i, 5 + 6 * j, 6, 6, (255, 255, 255, 255))
    data = img.png()
    # One PNG-compressed image in an icon container.
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 64, 64, 0, 0, 1, 32, len(data), 6 + 16)
    with open(os.path.join(RES, "orvo.ico"), "wb") as f:
        f.write(header + entry + data)


# Baseline JPEG (ISO 10918-1): 4:4:4 YCbCr, the example quantisation tables
# at quality 85 and the example Huffman tables of Annex K. Blocks repeat in
# flat drawings, so their coefficients are cached.
ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,
          7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
          39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
          14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
          49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99,
            47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435"
    "363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798"
    "999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4"
    "f5f6f7f8f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a26272829"
    "2a35363738393a434445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a92939495"
    "969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3"
    "f4f5f6f7f8f9fa"))
DCT = [[(math.sqrt(0.5) if u == 0 else 1.0) * 0.5 * math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)]
       for u in range(8)]


def scaled_table(table, quality=85):
    scale = 200 - 2 * quality
    return [min(255, max(1, (q * scale + 50) // 100)) for q in table]


def huffman_codes(spec):
    bits, values = spec
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, code, length):
        self.acc = (self.acc << length) | code
        self.n += length
        while self.n >= 8:
            self.n -= 8
            byte = (self.acc >> self.n) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.acc &= (1 << self.n) - 1

    def flush(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)


def magnitude(v):
    size = abs(v).bit_length()
    return size, (v if v >= 0 else v + (1 << size) - 1)


def quantised_block(samples, table):
    rows = [[sum(DCT[u][x] * samples[y * 8 + x] for x in range(8)) for u in range(8)] for y in range(8)]
    coeffs = [sum(DCT[v][y] * rows[y][u] for y in range(8)) for v in range(8) for u in range(8)]
    return [int(round(coeffs[z] / table[z])) for z in ZIGZAG]


def write_block(bits, q, previous_dc, dc_codes, ac_codes):
    size, value = magnitude(q[0] - previous_dc)
    bits.put(*dc_codes[size])
    if size:
        bits.put(value, size)
    run = 0
    for coefficient in q[1:]:
        if coefficient == 0:
            run += 1
            continue
        while run > 15:
            bits.put(*ac_codes[0xF0])
            run -= 16
        size, value = magnitude(coefficient)
        bits.put(*ac_codes[(run << 4) | size])
        bits.put(value, size)
        run = 0
    if run:
        bits.put(*ac_codes[0x00])
    return q[0]


def ycbcr(rgba):
    r, g, b = rgba[0], rgba[1], rgba[2]
    return (0.299 * r + 0.587 * g + 0.114 * b - 128, -0.168736 * r - 0.331264 * g + 0.5 * b,
            0.5 * r - 0.418688 * g - 0.081312 * b)


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def jpeg_bytes(img):
    tables = (scaled_table(LUMA_Q), scaled_table(CHROMA_Q))
    dc = (huffman_codes(DC_LUMA), huffman_codes(DC_CHROMA))
    ac = (huffman_codes(AC_LUMA), huffman_codes(AC_CHROMA))
    cache = {}
    bits = BitWriter()
    previous = [0, 0, 0]
    for by in range(0, img.h, 8):
        for bx in range(0, img.w, 8):
            key = tuple(img.px[min(by + y, img.h - 1)][min(bx + x, img.w - 1)] for y in range(8) for x in range(8))
            if key not in cache:
                colours = [ycbcr(p) for p in key]
                cache[key] = [quantised_block([c[k] for c in colours], tables[min(k, 1)]) for k in range(3)]
            for k, q in enumerate(cache[key]):
                previous[k] = write_block(bits, q, previous[k], dc[min(k, 1)], ac[min(k, 1)])
    bits.flush()
    dqt = b"".join(bytes([i]) + bytes(tables[i][z] for z in ZIGZAG) for i in range(2))
    sof = struct.pack(">BHHB", 8, img.h, img.w, 3) + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1])
    dht = b""
    for cls_id, spec in ((0x00, DC_LUMA), (0x10, AC_LUMA), (0x01, DC_CHROMA), (0x11, AC_CHROMA)):
        dht += bytes([cls_id]) + bytes(spec[0]) + bytes(spec[1])
    sos = bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0])
    return (b"\xFF\xD8" + segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00") + segment(0xDB, dqt)
            + segment(0xC0, sof) + segment(0xC4, dht) + segment(0xDA, sos) + bytes(bits.out) + b"\xFF\xD9")


def disc(img, cx, cy, r, rgba):
    for y in range(max(0, cy - r), min(img.h, cy + r + 1)):
        half = int(math.sqrt(max(0, r * r - (y - cy) ** 2)))
        for x in range(max(0, cx - half), min(img.w, cx + half + 1)):
            img.px[y][x] = rgba


def hellow_note(number):
    """A neutral drawing per note: a tray seen from the front with a part on it."""
    img = Image(1200, 830)
    img.fill(0, 0, 1200, 830, (238, 240, 242, 255))
    img.fill(200, 620, 800, 40, (150, 156, 162, 255))  # the tray
    if number == 1:  # slices in alternating tints
        for i in range(12):
            shade = (70 + 12 * (i % 2), 140 + 20 * (i % 3), 200 - 10 * (i % 2), 255)
            img.fill(420, 620 - 36 * (i + 1), 360, 34, shade)
    elif number == 2:  # one layer with a bright outline
        img.fill(380, 300, 440, 300, (90, 110, 130, 255))
        for (x, y, w, h) in ((370, 290, 460, 10), (370, 600, 460, 10), (370, 290, 10, 320), (820, 290, 10, 320)):
            img.fill(x, y, w, h, (250, 200, 60, 255))
    elif number == 3:  # a vat with a level line and a gauge
        img.fill(300, 380, 600, 240, (120, 170, 210, 255))
        img.fill(300, 372, 600, 8, (40, 60, 80, 255))
        img.fill(960, 200, 24, 420, (180, 186, 192, 255))
        img.fill(960, 372, 24, 8, (40, 60, 80, 255))
    else:  # a model with its three handles
        img.fill(480, 360, 240, 260, (110, 120, 135, 255))
        img.fill(600, 160, 10, 200, (60, 160, 80, 255))
        img.fill(720, 480, 220, 10, (200, 70, 60, 255))
        disc(img, 600, 490, 70, (60, 90, 200, 255))
    with open(os.path.join(OUT, "hellow", "p%d_i1.jpg" % number), "wb") as f:
        f.write(jpeg_bytes(img))


def hellow_banner():
    """A plain banner: a row of five resin bottles in neutral tints."""
    img = Image(696, 210)
    img.fill(0, 0, 696, 210, (255, 255, 255, 255))
    for i in range(5):
        x = 58 + i * 124
        tint = (90 + 30 * i, 150, 220 - 30 * i, 255)
        img.fill(x + 26, 30, 36, 24, (70, 70, 70, 255))
        img.fill(x, 54, 88, 126, tint)
        img.fill(x + 12, 96, 64, 30, (255, 255, 255, 255))
    img.save(os.path.join("hellow", "p5_i1.png"))


def hellow():
    os.makedirs(os.path.join(OUT, "hellow"), exist_ok=True)
    for number in range(1, 5):
        hellow_note(number)
    hellow_banner()


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, glyph in TOP_TOOLS.items():
        strip(name, glyph, 80, 80, FIVE, top=12, scale=3)
    for name, glyph in LEFT_TOOLS.items():
        strip(name, glyph, 60, 52, FIVE)
    for name, glyph in ACCOUNT.items():
        strip(name, glyph, 47, 47, FOUR)
    navigate()
    job_switch()
    profile_icons()
    dental_casts()
    icon()
    hellow()


if __name__ == "__main__":
    main()
