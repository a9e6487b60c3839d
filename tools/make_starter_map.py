#!/usr/bin/env python3
"""Draws the sample adventure's map picture, "Thorn Hill", from the tile-map editor's own sheets.

The rules build (tools/rulesdata) embeds the picture in the starter map record; run alone, the script writes
it to a file to look at.

The hill is 20 by 15 squares of 10 feet (200 by 150 feet); each square is an 80-pixel tile of the sheets in
tilesets/ scaled to 32 pixels, so the picture is 640 by 480 pixels at 0.3125 feet a pixel. Grass with worn
patches and stones, a dirt track from the west, trees and rocks on the slopes, and on the crown the mound:
a ring of stone wall with an iron door on its east side, where the track ends. A seeded generator keeps the picture the same from
run to run. Written as a palette PNG to keep it small. Only the standard library is used.

    python3 tools/make_starter_map.py output.png [content folder]
"""

import os
import random
import struct
import sys
import zlib

TILE = 80
SQUARE = 32
COLUMNS, ROWS = 20, 15
MAGENTA = (255, 0, 255)


def read_bmp(path):
    """An 8-bit BMP (plain or run-length) as rows of palette indices, top row first, and its palette."""
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    header, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    colours, = struct.unpack_from("<I", data, 46)
    if bits != 8:
        raise ValueError("%s: not an 8-bit bitmap" % path)
    colours = colours or 256
    palette = []
    for i in range(colours):
        b, g, r, _ = struct.unpack_from("<BBBB", data, 14 + header + 4 * i)
        palette.append((r, g, b))
    rows = [[0] * width for _ in range(abs(height))]
    pos = offset
    if compression == 0:
        stride = (width + 3) & ~3
        for y in range(abs(height)):
            rows[y] = list(data[pos + y * stride: pos + y * stride + width])
    else:
        x = y = 0
        while pos < len(data):
            count, value = data[pos], data[pos + 1]
            pos += 2
            if count:
                rows[y][x:x + count] = [value] * count
                x += count
            elif value == 0:
                x, y = 0, y + 1
            elif value == 1:
                break
            elif value == 2:
                x += data[pos]
                y += data[pos + 1]
                pos += 2
            else:
                rows[y][x:x + value] = list(data[pos:pos + value])
                x += value
                pos += value + (value & 1)
    if height > 0:
        rows.reverse()
    return rows, palette


class Sheet:
    def __init__(self, path):
        self.rows, self.palette = read_bmp(path)

    def tile(self, n, rotation=0):
        """Tile n scaled to a square (nearest pixel) as RGB triples, None where magenta; rotation in quarters."""
        ox, oy = (n % 10) * TILE + 1, (n // 10) * TILE + 1
        out = []
        for sy in range(SQUARE):
            line = []
            for sx in range(SQUARE):
                x, y = sx, sy
                for _ in range(rotation % 4):
                    x, y = SQUARE - 1 - y, x
                rgb = self.palette[self.rows[oy + y * TILE // SQUARE][ox + x * TILE // SQUARE]]
                line.append(None if rgb == MAGENTA else rgb)
            out.append(line)
        return out


def png_bytes(pixels):
    colours = sorted({c for row in pixels for c in row})
    if len(colours) > 256:
        raise ValueError("too many colours for a palette picture")
    index = {c: i for i, c in enumerate(colours)}
    raw = b"".join(b"\0" + bytes(index[c] for c in row) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    height, width = len(pixels), len(pixels[0])
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c) for c in colours))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    return png


def draw(content):
    base = Sheet(os.path.join(content, "tilesets", "outdoor_bases.bmp"))
    layer = Sheet(os.path.join(content, "tilesets", "city_layer.bmp"))
    rng = random.Random(7)
    pixels = [[(0, 0, 0)] * (COLUMNS * SQUARE) for _ in range(ROWS * SQUARE)]

    def put(sheet, n, col, row, rotation=0):
        for y, line in enumerate(sheet.tile(n, rotation)):
            target = pixels[row * SQUARE + y]
            for x, rgb in enumerate(line):
                if rgb is not None:
                    target[col * SQUARE + x] = rgb

    grass = [9, 9, 9, 9, 4, 5, 6, 7]
    # The track comes from the west, passes south of the mound and turns up to its door.
    track = {(c, 11) for c in range(0, 18)} | {(17, r) for r in range(7, 11)} | {(16, 7)}
    for row in range(ROWS):
        for col in range(COLUMNS):
            put(base, 19 if (col, row) in track else rng.choice(grass), col, row)
    # The mound on the crown: a ring of wall, its door facing east.
    left, top, right, bottom = 11, 5, 15, 9
    for col in range(left, right + 1):
        for row in range(top, bottom + 1):
            edge = col in (left, right) or row in (top, bottom)
            if not edge:
                put(base, 39, col, row)
            elif (col, row) in ((left, top), (right, top), (right, bottom), (left, bottom)):
                turn = {(left, top): 0, (right, top): 3, (right, bottom): 2, (left, bottom): 1}[(col, row)]
                put(layer, 2, col, row, turn)
            elif (col, row) == (right, (top + bottom) // 2):
                put(layer, 11, col, row, 1)
            else:
                put(layer, 1, col, row, 1 if col in (left, right) else 0)
    # Trees and rocks on the slopes, none on the track or the mound.
    taken = set(track) | {(c, r) for c in range(left - 1, right + 2) for r in range(top - 1, bottom + 2)}
    for n, count in ((50, 6), (51, 5), (52, 8), (34, 6)):
        placed = 0
        while placed < count:
            col, row = rng.randrange(COLUMNS), rng.randrange(ROWS)
            if (col, row) not in taken:
                taken.add((col, row))
                put(layer, n, col, row, rng.randrange(4) if n == 34 else 0)
                placed += 1
    return pixels


# The calibration that goes with the picture: the hill's 200 by 150 feet over its pixels.
WIDTH, HEIGHT = COLUMNS * SQUARE, ROWS * SQUARE
SCALE = 10.0 / SQUARE


def picture(content):
    """The PNG bytes of the map picture."""
    return png_bytes(draw(content))


def main():
    output = sys.argv[1]
    content = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "content")
    with open(output, "wb") as f:
        f.write(picture(content))


if __name__ == "__main__":
    main()
