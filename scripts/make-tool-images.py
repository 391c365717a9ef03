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
  dental casts  120 x 70, one image per state (normal, hover, checked):
                dental_cast_h* an arch lying flat, dental_cast_v* standing

Standard library only."""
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


if __name__ == "__main__":
    main()
