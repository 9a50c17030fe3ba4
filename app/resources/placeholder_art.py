#!/usr/bin/python3
"""Draws the neutral placeholder artwork of the program's image bundle.

The windows take their pictures by name from ":/image/"; until designed artwork replaces
them, these flat shapes stand in, with the names and sizes the windows rely on. Run it from
anywhere; it rewrites image/*.png (except the four hand-drawn dialog images), image/Wave.gif
and favicon.ico beside this script. Python's standard library only.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGE_DIR = os.path.join(HERE, "image")

WHITE = (255, 255, 255, 255)
GREY = (0x76, 0x76, 0x78, 255)
BLUE = (0, 167, 255, 255)
DARK_BLUE = (0, 90, 255, 255)
PANEL = (0x37, 0x37, 0x38, 255)
CLEAR = (0, 0, 0, 0)


class Canvas:
    def __init__(self, width, height, fill=CLEAR):
        self.w, self.h = width, height
        self.px = [list(fill) for _ in range(width * height)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = list(c)

    def rect(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, c)

    def frame(self, x, y, w, h, t, c):
        self.rect(x, y, w, t, c)
        self.rect(x, y + h - t, w, t, c)
        self.rect(x, y, t, h, c)
        self.rect(x + w - t, y, t, h, c)

    def disc(self, cx, cy, r, c, inner=0.0):
        for yy in range(int(cy - r) - 1, int(cy + r) + 2):
            for xx in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(xx + 0.5 - cx, yy + 0.5 - cy)
                if inner <= d <= r:
                    self.put(xx, yy, c)

    def polygon(self, points, c):
        ys = [p[1] for p in points]
        for yy in range(int(min(ys)), int(max(ys)) + 1):
            sy = yy + 0.5
            xs = []
            for i, (x1, y1) in enumerate(points):
                x2, y2 = points[(i + 1) % len(points)]
                if (y1 <= sy < y2) or (y2 <= sy < y1):
                    xs.append(x1 + (sy - y1) * (x2 - x1) / (y2 - y1))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for xx in range(int(round(a)), int(round(b))):
                    self.put(xx, yy, c)

    def line(self, x1, y1, x2, y2, t, c):
        dx, dy = x2 - x1, y2 - y1
        n = math.hypot(dx, dy) or 1.0
        ox, oy = -dy / n * t / 2, dx / n * t / 2
        self.polygon([(x1 + ox, y1 + oy), (x2 + ox, y2 + oy), (x2 - ox, y2 - oy), (x1 - ox, y1 - oy)], c)

    def vgradient(self, top, bottom):
        for yy in range(self.h):
            f = yy / max(1, self.h - 1)
            c = [int(round(top[i] + (bottom[i] - top[i]) * f)) for i in range(4)]
            for xx in range(self.w):
                self.px[yy * self.w + xx] = list(c)

    def png(self):
        raw = b"".join(b"\x00" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def save(name, canvas):
    with open(os.path.join(IMAGE_DIR, name), "wb") as f:
        f.write(canvas.png())


# Tool-bar glyphs, drawn on a 48 x 48 canvas in one colour.
def glyph(name, cv, c, bg=CLEAR):
    """bg erases parts of a shape: the canvas's own background."""
    if name == "about" or name == "info":
        cv.disc(24, 24, 18, c, inner=15)
        cv.rect(22, 21, 4, 14, c)
        cv.rect(22, 14, 4, 4, c)
    elif name == "analysis":
        for i, h in enumerate((12, 22, 16, 28)):
            cv.rect(8 + i * 9, 40 - h, 6, h, c)
        cv.rect(6, 40, 36, 2, c)
    elif name == "clear":
        cv.line(12, 12, 36, 36, 5, c)
        cv.line(36, 12, 12, 36, 5, c)
    elif name == "navigate":
        for i in range(4):
            cv.rect(8, 10 + i * 8, 4, 4, c)
            cv.rect(15, 10 + i * 8, 25, 4, c)
    elif name == "next":
        cv.polygon([(16, 10), (36, 24), (16, 38)], c)
    elif name == "previous":
        cv.polygon([(32, 10), (12, 24), (32, 38)], c)
    elif name == "start":
        cv.disc(24, 24, 19, c, inner=16)
        cv.polygon([(19, 14), (34, 24), (19, 34)], c)
    elif name == "open":
        cv.polygon([(6, 12), (18, 12), (21, 16), (40, 16), (40, 38), (6, 38)], c)
    elif name == "print":
        cv.frame(14, 6, 20, 12, 3, c)
        cv.rect(6, 18, 36, 14, c)
        cv.frame(14, 28, 20, 14, 3, c)
    elif name == "refresh":
        cv.disc(24, 24, 16, c, inner=12)
        cv.rect(24, 4, 20, 20, bg)
        cv.polygon([(24, 2), (33, 9), (24, 16)], c)
    elif name == "report":
        cv.frame(11, 6, 26, 36, 3, c)
        for i in range(3):
            cv.rect(16, 14 + i * 7, 16, 3, c)
    elif name == "save_pdf":
        cv.frame(11, 6, 26, 36, 3, c)
        cv.rect(22, 12, 4, 14, c)
        cv.polygon([(16, 24), (32, 24), (24, 34)], c)
    elif name == "search":
        cv.disc(20, 20, 13, c, inner=9)
        cv.line(29, 29, 41, 41, 6, c)
    elif name == "send_to_db":
        cv.rect(10, 12, 28, 26, c)
        cv.disc(24, 12, 14, c)
        cv.disc(24, 38, 14, c)
        cv.rect(10, 22, 28, 2, bg)
        cv.rect(10, 31, 28, 2, bg)
    elif name == "settings":
        for k in range(8):
            a = k * math.pi / 4
            cv.line(24 + 12 * math.cos(a), 24 + 12 * math.sin(a), 24 + 20 * math.cos(a), 24 + 20 * math.sin(a), 6, c)
        cv.disc(24, 24, 14, c, inner=6)
    elif name == "P":
        cv.disc(23, 18, 10, c, inner=5)
        cv.rect(10, 6, 13, 24, bg)
        cv.rect(14, 8, 6, 32, c)
        cv.rect(14, 8, 9, 5, c)
        cv.rect(14, 23, 9, 5, c)
    else:
        raise ValueError(name)


TOOL_SETS = ["about", "analysis", "clear", "info", "navigate", "next", "open", "previous", "print",
             "refresh", "report", "save_pdf", "search", "send_to_db", "settings", "start"]


def tool_icons():
    for name in TOOL_SETS + ["P"]:
        save(name + ".png", draw_glyph(name, WHITE))
        save(name + "_disabled.png", draw_glyph(name, GREY))
        selected = Canvas(48, 48)
        selected.rect(0, 0, 48, 48, BLUE)
        glyph(name, selected, WHITE, BLUE)
        save(name + "_selected.png", selected)
        if name != "P":
            save(name + "_active.png", draw_glyph(name, DARK_BLUE))


def draw_glyph(name, colour):
    cv = Canvas(48, 48)
    glyph(name, cv, colour)
    return cv


def title_buttons():
    for name, draw in (("minimize", lambda cv, c: cv.rect(5, 14, 12, 2, c)),
                       ("maximize", lambda cv, c: cv.frame(5, 5, 12, 12, 2, c))):
        cv = Canvas(22, 22)
        draw(cv, WHITE)
        save(name + ".png", cv)
        cv = Canvas(22, 22, BLUE)
        draw(cv, WHITE)
        save(name + "_selected.png", cv)


def singles():
    for name, colour in (("Listing", WHITE), ("Listing_blue", BLUE)):
        cv = Canvas(24, 24)
        for x in (5, 12):
            cv.polygon([(x, 6), (x + 7, 12), (x, 18), (x + 3, 12)], colour)
        save(name + ".png", cv)
    for name, colour in (("else", WHITE), ("else_blue", BLUE), ("else_gray", GREY)):
        cv = Canvas(32, 32)
        cv.rect(1, 1, 30, 30, colour)
        for x in (9, 16, 23):
            cv.disc(x, 16, 2.5, PANEL)
        save(name + ".png", cv)
    cv = Canvas(64, 120)
    cv.vgradient((0x4a, 0x4a, 0x4c, 255), (0x2a, 0x2a, 0x2b, 255))
    save("plush_main.png", cv)
    save("n_logo.png", emblem(200, 70))
    cv = Canvas(32, 32)
    cv.rect(4, 4, 24, 24, WHITE)
    cv.rect(9, 4, 14, 9, PANEL)
    cv.rect(8, 18, 16, 10, PANEL)
    save("n_save.png", cv)
    cv = Canvas(32, 32)
    cv.polygon([(16, 3), (30, 16), (2, 16)], WHITE)
    cv.rect(6, 16, 20, 13, WHITE)
    cv.rect(13, 20, 6, 9, CLEAR)
    save("home.png", cv)
    cv = Canvas(32, 32)
    cv.line(7, 25, 24, 8, 6, WHITE)
    cv.polygon([(3, 29), (4, 23), (9, 28)], WHITE)
    save("edit.png", cv)
    save("logo.png", emblem(128, 128))
    save("Logo_about.png", emblem(250, 115))
    for name in ("FirstScreen.png", "Splash.png", "start_background.png"):
        cv = Canvas(850, 550)
        cv.vgradient((0x3c, 0x3f, 0x46, 255), (0x16, 0x17, 0x1a, 255))
        save(name, cv)
    save("start_Logo.png", emblem(404, 93))
    save("tessara_test.png", emblem(500, 228))
    save("tessara_test_about.png", emblem(250, 115))


def emblem(w, h):
    """A neutral mark: a ring and three bars, scaled to the box."""
    cv = Canvas(w, h)
    r = h * 0.38
    cv.disc(h / 2, h / 2, r, BLUE, inner=r * 0.72)
    left = int(h * 1.0)
    for i, f in enumerate((0.9, 0.6, 0.75)):
        cv.rect(left, int(h * (0.28 + i * 0.17)), int((w - left - h * 0.15) * f), max(2, int(h * 0.09)), WHITE)
    return cv


# Animated GIF: palette index 0 is transparent, 1 the ring colour.
def lzw(indices, min_code_size):
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    table = {(i,): i for i in range(clear)}
    next_code, size = end + 1, min_code_size + 1
    out, bits, nbits = bytearray(), 0, 0

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    current = (indices[0],)
    for idx in indices[1:]:
        candidate = current + (idx,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code, size = end + 1, min_code_size + 1
        current = (idx,)
    emit(table[current])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def ripple_gif():
    size, radii = 64, (8, 16, 23, 30)
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", size, size, 0x80, 0, 0))
    data += bytes((0, 0, 0, 0, 167, 255))  # two-colour global palette
    for r in radii:
        cv = Canvas(size, size)
        cv.disc(32, 32, r, WHITE, inner=r - 3)
        indices = [1 if p[3] else 0 for p in cv.px]
        # graphic control: restore to background, transparent index 0, 80 ms per frame
        data += b"\x21\xf9\x04" + bytes((0x09,)) + struct.pack("<H", 8) + b"\x00\x00"
        data += b"\x2c" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        code = lzw(indices, 2)
        data += b"\x02"
        for i in range(0, len(code), 255):
            block = code[i:i + 255]
            data += bytes((len(block),)) + block
        data += b"\x00"
    data += b"\x3b"  # no looping extension: the animation plays once
    with open(os.path.join(IMAGE_DIR, "Wave.gif"), "wb") as f:
        f.write(bytes(data))


def favicon():
    size = 32
    cv = Canvas(size, size)
    cv.disc(16, 16, 15, BLUE)
    cv.disc(16, 16, 8, WHITE, inner=5)
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up, BGRA
        rows.append(bytes(v for x in range(size) for v in (cv.px[y * size + x][2], cv.px[y * size + x][1],
                                                          cv.px[y * size + x][0], cv.px[y * size + x][3])))
    mask = bytes(size * 4)  # 1 bit per pixel, rows padded to 32 bits; alpha decides
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(b"".join(rows)) + len(mask), 0, 0, 0, 0)
    image = header + b"".join(rows) + mask
    ico = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22) + image
    with open(os.path.join(HERE, "favicon.ico"), "wb") as f:
        f.write(ico)


if __name__ == "__main__":
    os.makedirs(IMAGE_DIR, exist_ok=True)
    tool_icons()
    title_buttons()
    singles()
    ripple_gif()
    favicon()
