#!/usr/bin/env python3
"""Draws the program's icons, bitmaps and cursors into art/ (run again after a change).

Everything is plain geometry on small pixel grids, written as 24-bit BMP data (icons and
cursors wrap the same data with an AND mask), so no image library is needed.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "art")

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GREY = (192, 192, 192)
DARK = (96, 96, 96)
RED = (200, 40, 40)
BLUE = (40, 100, 200)
GREEN = (40, 150, 70)
YELLOW = (240, 200, 40)
TEAL = (0, 128, 128)


class Canvas:
    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.px = [[fill for _ in range(w)] for _ in range(h)]  # None = transparent

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                if other.px[y][x] is not None:
                    self.put(ox + x, oy + y, other.px[y][x])


def scaled(c, w, h):
    out = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            out.px[y][x] = c.px[y * c.h // h][x * c.w // w]
    return out


def bmp_rows(c, background):
    """24-bit rows bottom-up, each padded to 4 bytes."""
    data = b""
    pad = (4 - (c.w * 3) % 4) % 4
    for y in reversed(range(c.h)):
        row = b""
        for x in range(c.w):
            r, g, b = c.px[y][x] or background
            row += bytes((b, g, r))
        data += row + b"\0" * pad
    return data


def mask_rows(c):
    stride = ((c.w + 31) // 32) * 4
    data = b""
    for y in reversed(range(c.h)):
        bits = bytearray(stride)
        for x in range(c.w):
            if c.px[y][x] is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        data += bytes(bits)
    return data


def write_bmp(name, c, background=GREY):
    pixels = bmp_rows(c, background)
    info = struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(head + info + pixels)


def dib_for_icon(c):
    pixels = bmp_rows(c, BLACK)
    mask = mask_rows(c)
    info = struct.pack("<IiiHHIIiiII", 40, c.w, c.h * 2, 1, 24, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return info + pixels + mask


def write_icon_file(name, images, kind=1, hotspot=(0, 0)):
    """kind 1 = icon, 2 = cursor (hotspot replaces planes and bit count)."""
    head = struct.pack("<HHH", 0, kind, len(images))
    entries, blobs = b"", b""
    offset = 6 + 16 * len(images)
    for c in images:
        dib = dib_for_icon(c)
        a, b = (1, 24) if kind == 1 else hotspot
        entries += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, a, b, len(dib), offset)
        blobs += dib
        offset += len(dib)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(head + entries + blobs)


def write_icon(name, c32):
    write_icon_file(name, [c32, scaled(c32, 16, 16)])


# --- Drawings -------------------------------------------------------------------------

def drop_zone_icon():
    """A red tray catching a falling blue sheet: the drop zone."""
    c = Canvas(32, 32)
    c.rect(9, 2, 22, 15, WHITE)
    c.frame(9, 2, 22, 15, BLUE)
    for y in (5, 8, 11):
        c.line(12, y, 19, y, BLUE)
    c.line(15, 16, 15, 19, DARK)
    c.line(16, 16, 16, 19, DARK)
    c.rect(3, 20, 28, 29, RED)
    c.frame(3, 20, 28, 29, BLACK)
    c.rect(7, 22, 24, 24, (240, 150, 150))
    return c


def key_icon():
    c = Canvas(32, 32)
    c.disc(10, 16, 7, YELLOW)
    c.disc(10, 16, 3, None)
    c.rect(16, 14, 29, 18, YELLOW)
    c.rect(24, 18, 26, 23, YELLOW)
    c.rect(20, 18, 21, 21, YELLOW)
    return c


def setup_icon():
    """A gear."""
    c = Canvas(32, 32)
    c.disc(16, 16, 11, DARK)
    for dx, dy in ((0, -13), (0, 13), (-13, 0), (13, 0), (-9, -9), (9, 9), (-9, 9), (9, -9)):
        c.disc(16 + dx, 16 + dy, 3, DARK)
    c.disc(16, 16, 5, None)
    return c


def archive_icon(colour):
    """A box of stacked files."""
    c = Canvas(32, 32)
    for i, y in enumerate((4, 12, 20)):
        c.rect(4, y, 27, y + 7, colour if i % 2 == 0 else WHITE)
        c.frame(4, y, 27, y + 7, BLACK)
        c.rect(14, y + 2, 17, y + 5, BLACK)
    return c


def cursor_single():
    c = Canvas(32, 32)
    for i in range(12):
        c.line(0, i, i, i, BLACK)  # arrow head
    c.line(0, 0, 0, 15, BLACK)
    c.line(0, 15, 11, 11, BLACK)
    c.rect(12, 14, 24, 28, WHITE)
    c.frame(12, 14, 24, 28, BLACK)
    return c


def cursor_not_allowed():
    c = Canvas(32, 32)
    c.disc(15, 15, 11, RED)
    c.disc(15, 15, 8, None)
    for i in range(-6, 7):
        c.rect(15 + i - 1, 15 + i - 1, 15 + i + 1, 15 + i + 1, RED)
    return c


def toolbar_images(background):
    """Nine 18 x 17 pictures side by side: open, archive, setup, on top, help, about, split,
    and two spares for the explorer (extract, add)."""
    strip = Canvas(9 * 18, 17, background)

    def at(i):
        return Canvas(18, 17)

    pics = []
    p = at(0); p.rect(2, 5, 15, 14, YELLOW); p.rect(2, 3, 7, 5, YELLOW); p.frame(2, 5, 15, 14, DARK); pics.append(p)
    p = at(1); p.blit(scaled(archive_icon(BLUE), 16, 16), 1, 0); pics.append(p)
    p = at(2); p.blit(scaled(setup_icon(), 15, 15), 1, 1); pics.append(p)
    p = at(3); p.rect(3, 2, 14, 14, WHITE); p.frame(3, 2, 14, 14, DARK); p.rect(6, 5, 11, 7, RED); pics.append(p)
    p = at(4); p.disc(8, 8, 7, BLUE); p.rect(7, 3, 9, 4, WHITE); p.rect(7, 6, 9, 12, WHITE); pics.append(p)
    p = at(5); p.disc(8, 8, 7, GREEN); p.rect(7, 3, 9, 9, WHITE); p.rect(7, 11, 9, 12, WHITE); pics.append(p)
    p = at(6); p.rect(2, 2, 7, 14, WHITE); p.frame(2, 2, 7, 14, DARK); p.rect(10, 2, 15, 14, WHITE); p.frame(10, 2, 15, 14, DARK); p.line(8, 8, 9, 8, RED); pics.append(p)
    p = at(7); p.rect(3, 2, 14, 14, WHITE); p.frame(3, 2, 14, 14, DARK); p.line(8, 4, 8, 12, GREEN); p.line(5, 9, 8, 12, GREEN); p.line(11, 9, 8, 12, GREEN); pics.append(p)
    p = at(8); p.rect(3, 2, 14, 14, WHITE); p.frame(3, 2, 14, 14, DARK); p.line(4, 8, 13, 8, GREEN); p.line(8, 4, 8, 13, GREEN); pics.append(p)
    for i, p in enumerate(pics):
        strip.blit(p, i * 18, 0)
    return strip


def explorer_toolbar_images(background):
    """Seventeen 18 x 17 pictures for the explorer: open, destination, view, launch, extract
    one, extract all, extract directory, root, big icons, small icons, split, zip archive,
    drive info, directory info, same directory, help, about."""
    base = toolbar_images(background)
    strip = Canvas(17 * 18, 17, background)

    def cell(i):
        c = Canvas(18, 17)
        c.blit(base, -i * 18, 0)
        return c

    def sheet(c, x0, y0, x1, y1):
        c.rect(x0, y0, x1, y1, WHITE)
        c.frame(x0, y0, x1, y1, DARK)

    def down_arrow(c, x, y0, y1, colour):
        c.line(x, y0, x, y1, colour)
        c.line(x - 3, y1 - 3, x, y1, colour)
        c.line(x + 3, y1 - 3, x, y1, colour)

    pics = []
    pics.append(cell(0))                                                    # 0 open
    p = cell(0); p.line(6, 9, 13, 9, RED); p.line(10, 6, 13, 9, RED); p.line(10, 12, 13, 9, RED); pics.append(p)  # 1 destination
    p = Canvas(18, 17); sheet(p, 2, 1, 11, 15); p.disc(11, 9, 4, BLUE); p.disc(11, 9, 2, WHITE); p.line(14, 12, 16, 15, DARK); pics.append(p)  # 2 view
    p = Canvas(18, 17); sheet(p, 2, 1, 11, 15); p.line(9, 8, 16, 8, GREEN); p.line(13, 5, 16, 8, GREEN); p.line(13, 11, 16, 8, GREEN); pics.append(p)  # 3 launch
    p = Canvas(18, 17); sheet(p, 4, 1, 13, 15); down_arrow(p, 8, 3, 12, GREEN); pics.append(p)  # 4 extract one
    p = Canvas(18, 17); sheet(p, 1, 1, 8, 13); sheet(p, 9, 1, 16, 13); down_arrow(p, 4, 3, 11, GREEN); down_arrow(p, 12, 3, 11, GREEN); pics.append(p)  # 5 extract all
    p = cell(0); down_arrow(p, 9, 6, 13, GREEN); pics.append(p)            # 6 extract directory
    p = Canvas(18, 17); p.line(2, 8, 8, 2, RED); p.line(8, 2, 14, 8, RED); p.rect(4, 8, 12, 14, RED); p.rect(7, 10, 9, 14, WHITE); pics.append(p)  # 7 root
    p = Canvas(18, 17)
    for x, y in ((2, 2), (10, 2), (2, 10), (10, 10)):
        p.rect(x, y, x + 5, y + 4, BLUE)
    pics.append(p)                                                          # 8 big icons
    p = Canvas(18, 17)
    for y in (2, 6, 10, 14):
        p.rect(2, y, 3, y + 1, BLUE); p.line(6, y, 15, y, DARK)
    pics.append(p)                                                          # 9 small icons
    pics.append(cell(6))                                                    # 10 split
    p = Canvas(18, 17); p.blit(scaled(archive_icon(BLUE), 16, 16), 1, 0); pics.append(p)  # 11 zip archive
    p = Canvas(18, 17); p.rect(2, 5, 15, 12, DARK); p.rect(4, 7, 13, 9, GREY); p.rect(12, 10, 13, 10, GREEN); pics.append(p)  # 12 drive info
    p = Canvas(18, 17); p.rect(2, 2, 8, 6, YELLOW); p.line(4, 7, 4, 13, DARK); p.line(4, 10, 8, 10, DARK); p.line(4, 13, 8, 13, DARK); p.rect(9, 8, 14, 11, YELLOW); p.rect(9, 12, 14, 15, YELLOW); pics.append(p)  # 13 directory info
    p = cell(0); p.line(4, 10, 13, 10, DARK); p.line(4, 12, 13, 12, DARK); pics.append(p)  # 14 same directory
    pics.append(cell(4))                                                    # 15 help
    pics.append(cell(5))                                                    # 16 about
    for i, p in enumerate(pics):
        strip.blit(p, i * 18, 0)
    return strip


def logo():
    """The word mark: a red tray with a blue sheet, and stripes under it."""
    c = Canvas(160, 64, WHITE)
    c.blit(scaled(drop_zone_icon(), 48, 48), 8, 8)
    for i, colour in enumerate((RED, BLUE, GREEN, YELLOW)):
        c.rect(64, 12 + i * 11, 64 + 80 - i * 12, 18 + i * 11, colour)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    write_icon("drop_zone.ico", drop_zone_icon())      # 2604
    write_icon("key.ico", key_icon())                  # 2605
    write_icon("setup.ico", setup_icon())              # 2608
    write_icon("archive.ico", archive_icon(BLUE))      # 2610
    write_icon("explorer.ico", archive_icon(TEAL))     # 2701
    write_bmp("toolbar.bmp", toolbar_images(GREY))     # 700
    write_bmp("explorer_toolbar.bmp", explorer_toolbar_images(GREY))  # 702
    write_bmp("logo.bmp", logo())
    write_icon_file("drop_single.cur", [cursor_single()], kind=2, hotspot=(0, 0))
    write_icon_file("drop_not_allowed.cur", [cursor_not_allowed()], kind=2, hotspot=(15, 15))


if __name__ == "__main__":
    main()
