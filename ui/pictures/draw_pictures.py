#!/usr/bin/env python3
"""Draws the setup program's built-in pictures and writes them beside this
script: the side panels of the wizard pages, the step check mark, the picture
of the Uninstall button, the small background tile and the program icon.
Each picture but the icon is drawn at its designed size and again at twice
that size (name_2x.png, a PNG to keep the program small), which screens of
more than 96 DPI show.

The pictures are ours, drawn from shapes below; run this script again after
changing a shape and commit the files it writes. Bitmaps that are drawn
transparent use the colour of their bottom-left pixel as the see-through
colour, so they are drawn without smoothing against it.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4  # sub-samples per pixel side for smooth edges
KEY = (255, 0, 255)  # see-through colour of the transparent bitmaps


class Canvas:
    """Pixels drawn from shapes given in designed units; a canvas of scale 2
    has twice as many pixels each way for the same shapes."""

    def __init__(self, width, height, fill=(0, 0, 0, 0), scale=1):
        self.scale = scale
        self.width, self.height = width * scale, height * scale
        self.pixels = [[list(fill) for _ in range(self.width)] for _ in range(self.height)]

    def blend(self, x, y, colour, coverage):
        """Lays colour (r, g, b[, a]) over pixel x, y by coverage 0..1."""
        if coverage <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        r, g, b = colour[:3]
        a = (colour[3] / 255 if len(colour) > 3 else 1.0) * coverage
        p = self.pixels[y][x]
        under = p[3] / 255
        out = a + under * (1 - a)
        if out <= 0:
            return
        for i, c in enumerate((r, g, b)):
            p[i] = (c * a + p[i] * under * (1 - a)) / out
        p[3] = out * 255

    def fill(self, inside, colour, box=None, smooth=True):
        """Fills every pixel whose area lies inside the shape (a test of a
        point in designed units, within box); smooth pixels are covered in
        proportion."""
        k = self.scale
        x0, y0, x1, y1 = (v * k for v in box) if box else (0, 0, self.width, self.height)
        steps = SAMPLES if smooth else 1
        for y in range(max(0, int(y0)), min(self.height, int(y1) + 1)):
            for x in range(max(0, int(x0)), min(self.width, int(x1) + 1)):
                hits = sum(inside((x + (i + 0.5) / steps) / k, (y + (j + 0.5) / steps) / k)
                           for i in range(steps) for j in range(steps))
                if hits:
                    self.blend(x, y, colour, hits / (steps * steps))

    def polygon(self, points, colour, smooth=True):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill(lambda x, y: inside_polygon(points, x, y), colour,
                  (min(xs), min(ys), max(xs), max(ys)), smooth)

    def rect(self, x0, y0, x1, y1, colour, smooth=True):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], colour, smooth)

    def each_pixel(self, colour_at):
        """Paints every pixel with colour_at(x, y) of its designed place."""
        k = self.scale
        for y in range(self.height):
            for x in range(self.width):
                self.blend(x, y, colour_at(x / k, y / k), 1)

    def disc(self, cx, cy, radius, colour, smooth=True):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius, colour,
                  (cx - radius, cy - radius, cx + radius, cy + radius), smooth)

    def line(self, x0, y0, x1, y1, width, colour, smooth=True):
        dx, dy = x1 - x0, y1 - y0
        length = (dx * dx + dy * dy) ** 0.5
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)],
                     colour, smooth)

    def rgb_rows(self, background=(0, 0, 0)):
        """Rows of (r, g, b) bytes, the pixels laid over background."""
        rows = []
        for row in self.pixels:
            out = []
            for r, g, b, a in row:
                k = a / 255
                out.append(tuple(round(c * k + bg * (1 - k)) for c, bg in zip((r, g, b), background)))
            rows.append(out)
        return rows


def inside_polygon(points, x, y):
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def bmp_bytes(rows):
    """A bottom-up 24-bit BMP of rows of (r, g, b)."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def png_bytes(rows):
    """A PNG of rows of (r, g, b), 8 bits a channel, rows unfiltered."""
    height, width = len(rows), len(rows[0])
    raw = b''.join(b'\x00' + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) +
            chunk(b'IEND', b''))


def icon_bytes(canvases):
    """An ICO holding each canvas as a 32-bit image with alpha and mask."""
    images = []
    for c in canvases:
        size = c.width
        xor = bytearray()
        for row in reversed(c.pixels):
            for r, g, b, a in row:
                xor += bytes((round(b), round(g), round(r), round(a)))
        mask_stride = ((size + 31) // 32) * 4
        mask = bytearray()
        for row in reversed(c.pixels):
            bits = bytearray(mask_stride)
            for x, p in enumerate(row):
                if p[3] < 1:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        images.append(info + xor + mask)
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, image in zip(canvases, images):
        side = c.width % 256
        out += struct.pack('<BBBBHHII', side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b''.join(images)


NIGHT = (16, 32, 96)
SEA = (40, 132, 196)
LID = (236, 196, 92)
BOX = (212, 150, 56)
BOX_DARK = (156, 102, 34)
WHITE = (255, 255, 255)


def draw_box(c, x, y, w, h):
    """An opened parcel seen from the front, its lid tilted back: the picture
    of a setup that unpacks."""
    c.rect(x, y + h * 0.3, x + w, y + h, BOX)
    c.rect(x + w * 0.45, y + h * 0.3, x + w * 0.55, y + h, BOX_DARK)
    c.polygon([(x - w * 0.08, y + h * 0.3), (x + w * 0.25, y), (x + w * 0.5, y + h * 0.12),
               (x + w * 0.5, y + h * 0.3)], LID)
    c.polygon([(x + w * 0.5, y + h * 0.3), (x + w * 0.5, y + h * 0.12), (x + w * 0.75, y),
               (x + w * 1.08, y + h * 0.3)], mix(LID, BOX_DARK, 0.3))


def side_panel(motif, scale):
    """A night-blue panel with a few stars and the page's motif below."""
    w, h = 85, 211
    c = Canvas(w, h, scale=scale)
    c.each_pixel(lambda x, y: mix(NIGHT, SEA, (y / h) ** 1.3 * 0.9 + x / w * 0.1))
    for cx, cy, r in [(16, 28, 1.6), (60, 16, 1.2), (42, 50, 1.4), (72, 68, 1.0), (10, 86, 1.1)]:
        c.disc(cx, cy, r, (255, 255, 230, 200))
    motif(c, w / 2)
    c.rect(0, 192, w, h, (10, 24, 70, 140))
    return c.rgb_rows()


def opened_parcel(c, middle):
    for angle in (-0.5, -0.2, 0.1, 0.4):  # light rising out of the parcel
        c.line(middle, 146, middle + angle * 90, 56, 9, (255, 240, 190, 60))
    draw_box(c, middle - 27, 132, 54, 46)


def folder(c, middle):
    x, y = middle - 30, 128
    c.polygon([(x, y), (x + 22, y), (x + 27, y + 6), (x + 60, y + 6), (x + 60, y + 50), (x, y + 50)], BOX_DARK)
    c.polygon([(x - 4, y + 14), (x + 56, y + 14), (x + 60, y + 50), (x, y + 50)], LID)


def shortcuts(c, middle):
    for i, colour in enumerate([(232, 64, 48), (64, 180, 90), LID, (120, 170, 255)]):
        x = middle - 30 + (i % 2) * 34
        y = 120 + (i // 2) * 34
        c.rect(x, y, x + 26, y + 26, WHITE)
        c.rect(x + 3, y + 3, x + 23, y + 23, colour)
        c.polygon([(x + 2, y + 25), (x + 2, y + 15), (x + 6, y + 19), (x + 12, y + 13), (x + 14, y + 15),
                   (x + 8, y + 21), (x + 12, y + 25)], NIGHT)


def closed_parcel(c, middle):
    c.polygon([(middle - 8, 96), (middle + 8, 96), (middle + 8, 112), (middle + 16, 112), (middle, 126),
               (middle - 16, 112), (middle - 8, 112)], WHITE)
    c.rect(middle - 27, 136, middle + 27, 180, BOX)
    c.rect(middle - 30, 130, middle + 30, 140, LID)
    c.rect(middle - 3, 130, middle + 3, 180, BOX_DARK)


def finished(c, middle):
    c.disc(middle, 150, 28, (40, 160, 70))
    c.polygon([(middle - 16, 150), (middle - 10, 144), (middle - 4, 151), (middle + 12, 134), (middle + 18, 140),
               (middle - 4, 163)], WHITE)


def failed(c, middle):
    """The run failed and changed nothing: an amber disc with an exclamation
    mark, where the finished page has its green check."""
    c.disc(middle, 150, 28, (224, 150, 30))
    c.rect(middle - 3.5, 131, middle + 3.5, 157, WHITE)
    c.disc(middle, 166, 4.5, WHITE)


def check_mark(scale):
    c = Canvas(24, 24, KEY + (255,), scale)
    c.polygon([(2, 12), (6, 8), (10, 12), (18, 3), (22, 7), (10, 20)], (0, 96, 0), smooth=False)
    c.polygon([(4, 12), (6, 10), (10, 14), (18, 5), (20, 7), (10, 18)], (40, 200, 40), smooth=False)
    return c.rgb_rows()


def uninstall_picture(scale):
    c = Canvas(32, 32, KEY + (255,), scale)
    c.rect(4, 16, 24, 30, BOX, smooth=False)
    c.rect(13, 16, 15, 30, BOX_DARK, smooth=False)
    c.rect(3, 12, 25, 16, LID, smooth=False)
    c.rect(3, 12, 25, 13, BOX_DARK, smooth=False)
    # an arrow leaving the box to the upper right
    c.polygon([(12, 11), (21, 4), (18, 2), (28, 1), (27, 11), (24, 8), (15, 14)], (176, 24, 24), smooth=False)
    c.polygon([(14, 11), (22, 5), (20, 3), (26, 3), (25, 8), (23, 6), (15, 12)], (232, 64, 48), smooth=False)
    return c.rgb_rows()


def background_tile(scale):
    c = Canvas(64, 64, scale=scale)
    c.each_pixel(lambda x, y: (24, 40, 120) if ((x + y) % 32) < 16 else (18, 30, 100))
    c.disc(32, 32, 5, (60, 96, 180))
    return c.rgb_rows()


def program_icon(size):
    c = Canvas(size, size)
    s = size / 32
    c.polygon([(2 * s, 4 * s), (30 * s, 4 * s), (30 * s, 30 * s), (2 * s, 30 * s)], NIGHT + (255,))
    c.rect(3 * s, 5 * s, 29 * s, 29 * s, SEA + (255,))
    draw_box(c, 7 * s, 13 * s, 18 * s, 14 * s)
    c.polygon([(13 * s, 2 * s), (19 * s, 2 * s), (19 * s, 7 * s), (22 * s, 7 * s), (16 * s, 12 * s),
               (10 * s, 7 * s), (13 * s, 7 * s)], WHITE + (255,))
    return c


def main():
    pictures = {
        'welcome_side': lambda k: side_panel(opened_parcel, k),
        'folder_side': lambda k: side_panel(folder, k),
        'shortcuts_side': lambda k: side_panel(shortcuts, k),
        'ready_side': lambda k: side_panel(closed_parcel, k),
        'finished_side': lambda k: side_panel(finished, k),
        'check_mark': check_mark,
        'uninstall_button': uninstall_picture,
        'background': background_tile,
        'failed_side': lambda k: side_panel(failed, k),
    }
    for name, draw in pictures.items():
        with open(os.path.join(HERE, name + '.bmp'), 'wb') as f:
            f.write(bmp_bytes(draw(1)))
        with open(os.path.join(HERE, name + '_2x.png'), 'wb') as f:
            f.write(png_bytes(draw(2)))
    with open(os.path.join(HERE, 'program.ico'), 'wb') as f:
        f.write(icon_bytes([program_icon(n) for n in (16, 32, 48)]))


if __name__ == '__main__':
    main()
