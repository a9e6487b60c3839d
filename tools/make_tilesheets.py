#!/usr/bin/env python3
"""Draws the tile sheets the tile-map editor starts with, and their hint and group files.

The default tileset "City" names two sheets: tilesets/outdoor_bases.bmp (terrain, floors and water on the
base sheet) and tilesets/city_layer.bmp (walls, fences, doors, furniture, a river and rugs over it). A sheet
is 802 by 802 pixels: 10 by 10 tiles of 80 by 80 behind a one-pixel margin, magenta transparent. Everything
is drawn here from simple shapes and a seeded random generator, so running the script again gives the same
files. Written as 8-bit run-length BMPs to keep them small. Only the standard library is used.

    python3 tools/make_tilesheets.py [content folder]
"""

import os
import random
import struct
import sys

T = 80            # tile size
S = 802           # sheet size
MAGENTA = (255, 0, 255)


class Palette:
    def __init__(self):
        self.colours = [MAGENTA]

    def __call__(self, rgb):
        if rgb not in self.colours:
            if len(self.colours) >= 256:
                raise ValueError("palette full")
            self.colours.append(rgb)
        return self.colours.index(rgb)


def shade(rgb, f):
    return tuple(max(0, min(255, int(c * f))) for c in rgb)


class Sheet:
    def __init__(self, palette, fill):
        self.p = palette
        self.px = [[palette(fill)] * S for _ in range(S)]

    # Drawing inside tile n, in tile coordinates (0..79).
    def rect(self, n, x0, y0, x1, y1, rgb):
        ox, oy = (n % 10) * T + 1, (n // 10) * T + 1
        c = self.p(rgb)
        for y in range(max(0, y0), min(T, y1)):
            row = self.px[oy + y]
            for x in range(max(0, x0), min(T, x1)):
                row[ox + x] = c

    def disc(self, n, cx, cy, r, rgb):
        ox, oy = (n % 10) * T + 1, (n // 10) * T + 1
        c = self.p(rgb)
        for y in range(max(0, cy - r), min(T, cy + r + 1)):
            for x in range(max(0, cx - r), min(T, cx + r + 1)):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.px[oy + y][ox + x] = c

    def frame(self, n, rgb):
        self.rect(n, 0, 0, T, 1, rgb)
        self.rect(n, 0, T - 1, T, T, rgb)
        self.rect(n, 0, 0, 1, T, rgb)
        self.rect(n, T - 1, 0, T, T, rgb)

    def get(self, n, x, y):
        return self.px[(n // 10) * T + 1 + y][(n % 10) * T + 1 + x]

    def put(self, n, x, y, index):
        self.px[(n // 10) * T + 1 + y][(n % 10) * T + 1 + x] = index


def texture(sheet, n, base, rng, detail, region=None):
    """A terrain surface: the base colour with short horizontal strokes of two shades."""
    inside = region or (lambda x, y: True)
    b = sheet.p(base)
    for y in range(T):
        for x in range(T):
            if inside(x, y):
                sheet.put(n, x, y, b)
    shades = [sheet.p(shade(base, 0.82)), sheet.p(shade(base, 1.15))]
    for _ in range(detail):
        x, y, length = rng.randrange(T), rng.randrange(T), rng.randrange(3, 8)
        c = rng.choice(shades)
        for i in range(length):
            if x + i < T and inside(x + i, y):
                sheet.put(n, x + i, y, c)


def write_bmp_rle8(path, pixels, colours):
    """An 8-bit BMP compressed with RLE8 (rows stored bottom-up)."""
    data = bytearray()
    for row in reversed(pixels):
        i = 0
        while i < len(row):
            run = 1
            while i + run < len(row) and run < 255 and row[i + run] == row[i]:
                run += 1
            data += bytes((run, row[i]))
            i += run
        data += b"\x00\x00"           # end of line
    data[-2:] = b"\x00\x01"            # end of bitmap
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    palette += b"\x00" * (4 * 256 - len(palette))
    offset = 14 + 40 + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, len(pixels[0]), len(pixels), 1, 8, 1, len(data), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


def write_bmp24(path, pixels):
    w, h = len(pixels[0]), len(pixels)
    pad = (4 - (w * 3) % 4) % 4
    data = bytearray()
    for row in reversed(pixels):
        for r, g, b in row:
            data += bytes((b, g, r))
        data += b"\x00" * pad
    header = b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_lines(path, lines):
    with open(path, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))


TERRAINS = [
    ("Grass", (86, 140, 60)), ("Dirt", (130, 100, 62)), ("Sand", (214, 196, 140)),
    ("Cobbles", (128, 128, 124)), ("Shallow water", (70, 130, 190)), ("Deep water", (34, 70, 140)),
    ("Wooden floor", (150, 104, 60)), ("Flagstone floor", (160, 156, 146)), ("Cave rock", (90, 82, 76)),
    ("Snow", (236, 240, 244)),
]
VARIANTS = ["with stones", "with tufts", "worn", "patched", "cracked", "plain"]


def base_sheet(palette):
    rng = random.Random(8101)
    sheet = Sheet(palette, (20, 20, 20))
    hints = []
    for row, (name, colour) in enumerate(TERRAINS):
        s = row * 10
        # Column 0: the terrain; columns 4 to 9: variants of it.
        texture(sheet, s, colour, rng, 90)
        for v in range(6):
            n = s + 4 + v
            texture(sheet, n, shade(colour, 0.94 + 0.03 * v), rng, 70 + 20 * v)
            for _ in range(v + 1):
                sheet.disc(n, rng.randrange(10, 70), rng.randrange(10, 70), rng.randrange(2, 5),
                           shade(colour, 0.7 if v % 2 else 1.25))
        # Transition pieces, the new terrain over magenta: inner corner (south-east), edge (south side),
        # outer corner (east and south sides).
        def rough(k):
            return 40 + int(4 * ((k * 7919 + row * 31) % 5 - 2))
        for piece in (1, 2, 3):
            sheet.rect(s + piece, 0, 0, T, T, MAGENTA)
        texture(sheet, s + 1, colour, rng, 30,
                lambda x, y: x >= rough(y) and y >= rough(x))
        texture(sheet, s + 2, colour, rng, 60, lambda x, y: y >= rough(x))
        texture(sheet, s + 3, colour, rng, 70, lambda x, y: y >= rough(x) or x >= rough(y))
        for c in range(10):
            if c not in (1, 2, 3):
                sheet.frame(s + c, shade(colour, 0.6))
        hints += [name, name + ", inner corner", name + ", edge", name + ", outer corner"]
        hints += [name + ", " + v for v in VARIANTS]
    # Tile 99 is the transition layer's "empty": all magenta.
    sheet.rect(99, 0, 0, T, T, MAGENTA)
    hints[99] = "(empty)"
    return sheet, hints


def city_sheet(palette):
    rng = random.Random(8102)
    sheet = Sheet(palette, MAGENTA)
    hints = ["(empty)"] + ["No Description"] * 99
    stone, mortar = (150, 146, 138), (96, 92, 86)
    wood, dark = (140, 94, 50), (84, 54, 28)

    def band(n, parts, width, colour, edge):
        """Arms from the centre towards the sides named in parts (N, E, S, W)."""
        lo, hi = 40 - width // 2, 40 + width // 2
        spans = {"N": (lo, 0, hi, hi), "E": (lo, lo, T, hi), "S": (lo, lo, hi, T), "W": (0, lo, hi, hi)}
        for p in parts:
            x0, y0, x1, y1 = spans[p]
            if p in "EW":
                sheet.rect(n, x0, y0, x1, y1, edge)
                sheet.rect(n, x0, y0 + 2, x1, y1 - 2, colour)
            else:
                sheet.rect(n, x0, y0, x1, y1, edge)
                sheet.rect(n, x0 + 2, y0, x1 - 2, y1, colour)
        sheet.rect(n, lo + 2, lo + 2, hi - 2, hi - 2, colour)

    shapes = ["WE", "ES", "ESW", "NESW"]
    # Row 0: stone wall (1..4) and wooden fence (5..8): straight, corner, three-way, crossing.
    for i, parts in enumerate(shapes):
        band(1 + i, parts, 16, stone, mortar)
        for k in range(0, T, 10):   # joints
            sheet.rect(1 + i, k, 39, k + 1, 41, mortar)
        band(5 + i, parts, 6, wood, dark)
        hints[1 + i] = "Stone wall, " + ["straight", "corner", "three-way", "crossing"][i]
        hints[5 + i] = "Wooden fence, " + ["straight", "corner", "three-way", "crossing"][i]
    # Row 1: doors set in a straight wall.
    doors = [("Wooden door", wood), ("Iron door", (70, 70, 76)), ("Open door", None),
             ("Archway", None), ("Portcullis", (50, 50, 50)), ("Secret door", stone)]
    for i, (name, colour) in enumerate(doors):
        n = 10 + i
        band(n, "WE", 16, stone, mortar)
        sheet.rect(n, 24, 32, 56, 48, (40, 36, 32) if colour is None else colour)
        if name == "Open door":
            sheet.rect(n, 24, 16, 28, 40, wood)
        if name == "Portcullis":
            for k in range(26, 56, 6):
                sheet.rect(n, k, 32, k + 2, 48, (150, 150, 156))
        if name == "Secret door":
            sheet.rect(n, 38, 34, 42, 46, mortar)
        hints[n] = name
    # Row 2: furniture.
    furniture = ["Table", "Chair", "Bed", "Chest", "Barrel", "Crate", "Bookshelf", "Fireplace", "Statue", "Well"]
    for i, name in enumerate(furniture):
        n = 20 + i
        if name == "Table":
            sheet.rect(n, 16, 24, 64, 56, dark)
            sheet.rect(n, 18, 26, 62, 54, wood)
        elif name == "Chair":
            sheet.rect(n, 28, 28, 52, 52, wood)
            sheet.rect(n, 28, 22, 52, 28, dark)
        elif name == "Bed":
            sheet.rect(n, 22, 10, 58, 70, dark)
            sheet.rect(n, 24, 12, 56, 26, (236, 232, 220))
            sheet.rect(n, 24, 26, 56, 68, (150, 40, 40))
        elif name == "Chest":
            sheet.rect(n, 22, 28, 58, 54, dark)
            sheet.rect(n, 24, 30, 56, 52, wood)
            sheet.rect(n, 38, 38, 42, 44, (220, 190, 60))
        elif name == "Barrel":
            sheet.disc(n, 40, 40, 17, dark)
            sheet.disc(n, 40, 40, 14, wood)
            sheet.disc(n, 40, 40, 6, dark)
        elif name == "Crate":
            sheet.rect(n, 22, 22, 58, 58, dark)
            sheet.rect(n, 25, 25, 55, 55, (180, 140, 90))
            sheet.rect(n, 38, 25, 42, 55, dark)
        elif name == "Bookshelf":
            sheet.rect(n, 10, 30, 70, 50, dark)
            for k in range(12, 68, 5):
                sheet.rect(n, k, 32, k + 4, 48, rng.choice([(150, 40, 40), (40, 80, 140), (60, 120, 60)]))
        elif name == "Fireplace":
            sheet.rect(n, 16, 40, 64, 70, mortar)
            sheet.rect(n, 24, 40, 56, 60, (30, 24, 20))
            sheet.disc(n, 40, 52, 7, (240, 140, 30))
        elif name == "Statue":
            sheet.rect(n, 24, 24, 56, 56, mortar)
            sheet.disc(n, 40, 40, 11, (200, 200, 196))
        elif name == "Well":
            sheet.disc(n, 40, 40, 20, stone)
            sheet.disc(n, 40, 40, 14, (34, 70, 140))
        hints[n] = name
    # Row 3: a river (30..32, crossings use the three-way tile), a bridge and rocks in water.
    water, bank = (60, 110, 180), (110, 90, 60)
    for i, parts in enumerate(shapes[:3]):
        band(30 + i, parts, 30, water, bank)
        hints[30 + i] = "River, " + ["straight", "bend", "fork"][i]
    band(33, "WE", 30, water, bank)
    sheet.rect(33, 30, 14, 50, 66, wood)
    for k in range(30, 50, 5):
        sheet.rect(33, k, 14, k + 1, 66, dark)
    hints[33] = "Bridge over the river"
    sheet.disc(34, 30, 36, 9, (120, 120, 116))
    sheet.disc(34, 50, 48, 7, (100, 100, 96))
    hints[34] = "Rocks"
    # Row 4: a rug (inside 40, corner 41, edge 42; 43 the border alone) and a tiled floor (44..47).
    rug, border = (150, 40, 50), (220, 180, 70)
    sheet.rect(40, 0, 0, T, T, rug)
    sheet.disc(40, 40, 40, 10, border)
    sheet.rect(41, 20, 20, T, T, rug)
    sheet.rect(41, 20, 20, T, 26, border)
    sheet.rect(41, 20, 20, 26, T, border)
    sheet.rect(42, 0, 20, T, T, rug)
    sheet.rect(42, 0, 20, T, 26, border)
    sheet.rect(43, 0, 20, T, 26, border)
    hints[40:44] = ["Rug", "Rug, corner", "Rug, edge", "Rug border"]
    tile_a, tile_b = (200, 196, 186), (110, 106, 100)
    for y in range(0, T, 20):
        for x in range(0, T, 20):
            sheet.rect(44, x, y, x + 20, y + 20, tile_a if (x + y) // 20 % 2 else tile_b)
    sheet.rect(45, 20, 20, T, T, tile_a)
    sheet.rect(45, 20, 20, T, 24, mortar)
    sheet.rect(45, 20, 20, 24, T, mortar)
    sheet.rect(46, 0, 20, T, T, tile_a)
    sheet.rect(46, 0, 20, T, 24, mortar)
    sheet.rect(47, 0, 20, T, 24, mortar)
    hints[44:48] = ["Tiled floor", "Tiled floor, corner", "Tiled floor, edge", "Tiled floor border"]
    # Row 5: plants.
    for i, (name, colour, r) in enumerate([("Oak", (40, 100, 40), 30), ("Pine", (30, 80, 50), 24),
                                           ("Bush", (70, 130, 50), 16), ("Flower bed", (200, 80, 140), 12)]):
        n = 50 + i
        sheet.disc(n, 40, 40, r, shade(colour, 0.7))
        sheet.disc(n, 38, 38, r - 4, colour)
        hints[n] = name
    return sheet, hints


def glyph(path, colour):
    px = [[(192, 192, 192)] * 16 for _ in range(16)]
    for y in range(3, 13):
        for x in range(3, 13):
            px[y][x] = colour
    write_bmp24(path, px)


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    folder = os.path.join(content, "tilesets")
    os.makedirs(os.path.join(folder, "glyphs"), exist_ok=True)

    palette = Palette()
    base, base_hints = base_sheet(palette)
    write_bmp_rle8(os.path.join(folder, "outdoor_bases.bmp"), base.px, palette.colours)
    write_lines(os.path.join(folder, "outdoor_bases.tip"), base_hints)

    palette = Palette()
    city, city_hints = city_sheet(palette)
    write_bmp_rle8(os.path.join(folder, "city_layer.bmp"), city.px, palette.colours)
    write_lines(os.path.join(folder, "city_layer.tip"), city_hints)

    none = " ".join(["-1"] * 12)
    # Painting a wall over a door keeps the door, and the door joins the wall.
    wall_replace = "10 10 0 11 11 0 12 12 0 13 13 0"
    write_lines(os.path.join(folder, "city_layer.grp"), [
        "; brush groups (B) and structure groups (S) of the city layer",
        "B : 40 0 41 0 42 0 43 0 : Rug : tilesets/glyphs/rug.bmp",
        "B : 44 0 45 0 46 0 47 0 : Tiled floor : tilesets/glyphs/tiled_floor.bmp",
        "S : 1 0 2 0 3 0 4 0 : " + wall_replace + " : " + none + " : Stone wall : tilesets/glyphs/stone_wall.bmp",
        "S : 5 0 6 0 7 0 8 0 : " + none + " : " + none + " : Wooden fence : tilesets/glyphs/fence.bmp",
        "S : 30 0 31 0 32 0 -1 0 : 33 33 0 " + " ".join(["-1"] * 9) + " : " + none
        + " : River : tilesets/glyphs/river.bmp",
    ])
    glyph(os.path.join(folder, "glyphs", "rug.bmp"), (150, 40, 50))
    glyph(os.path.join(folder, "glyphs", "tiled_floor.bmp"), (200, 196, 186))
    glyph(os.path.join(folder, "glyphs", "stone_wall.bmp"), (150, 146, 138))
    glyph(os.path.join(folder, "glyphs", "fence.bmp"), (140, 94, 50))
    glyph(os.path.join(folder, "glyphs", "river.bmp"), (60, 110, 180))


if __name__ == "__main__":
    main()
