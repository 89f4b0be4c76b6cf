"""Tiny raster drawing with the standard library only, for the program's own
icons and skin images: filled shapes with anti-aliased edges, written as PNG."""

import math
import struct
import zlib


def parse_colour(text):
    text = text.lstrip('#')
    if len(text) == 6:
        text += 'FF'
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4, 6))


class Canvas:
    def __init__(self, width, height, background='#00000000'):
        self.width = width
        self.height = height
        colour = parse_colour(background)
        self.pixels = [list(colour) for _ in range(width * height)]

    def blend(self, x, y, colour, coverage):
        if not (0 <= x < self.width and 0 <= y < self.height) or coverage <= 0:
            return
        r, g, b, a = colour
        alpha = a / 255.0 * min(coverage, 1.0)
        dst = self.pixels[y * self.width + x]
        dst_alpha = dst[3] / 255.0
        out_alpha = alpha + dst_alpha * (1 - alpha)
        if out_alpha <= 0:
            return
        for i, c in enumerate((r, g, b)):
            dst[i] = round((c * alpha + dst[i] * dst_alpha * (1 - alpha)) / out_alpha)
        dst[3] = round(out_alpha * 255)

    def fill(self, inside, colour, samples=4, box=None):
        """Fills every pixel by the share of sub-samples for which inside(x, y)
        is true; only within box (x0, y0, x1, y1) when one is given."""
        colour = parse_colour(colour)
        step = 1.0 / samples
        x0, y0, x1, y1 = box if box else (0, 0, self.width, self.height)
        xs = range(max(0, int(x0)), min(self.width, int(math.ceil(x1)) + 1))
        ys = range(max(0, int(y0)), min(self.height, int(math.ceil(y1)) + 1))
        for y in ys:
            for x in xs:
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                self.blend(x, y, colour, hits / (samples * samples))

    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 + 1e-9
        self.fill(inside, colour)

    def circle(self, cx, cy, r, colour, inner=0.0):
        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            return inner ** 2 <= d <= r ** 2
        self.fill(inside, colour)

    def polygon(self, points, colour):
        def inside(x, y):
            result = False
            j = len(points) - 1
            for i, (xi, yi) in enumerate(points):
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result
        self.fill(inside, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        def inside(x, y):
            dx, dy = x1 - x0, y1 - y0
            length2 = dx * dx + dy * dy
            t = 0 if length2 == 0 else max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / length2))
            px, py = x0 + t * dx, y0 + t * dy
            return math.hypot(x - px, y - py) <= width / 2
        reach = width / 2 + 1
        self.fill(inside, colour, box=(min(x0, x1) - reach, min(y0, y1) - reach,
                                       max(x0, x1) + reach, max(y0, y1) + reach))

    def save(self, path):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                raw.extend(self.pixels[y * self.width + x])

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack('>IIBBBBB', self.width, self.height, 8, 6, 0, 0, 0)
        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n')
            f.write(chunk(b'IHDR', header))
            f.write(chunk(b'IDAT', zlib.compress(bytes(raw), 9)))
            f.write(chunk(b'IEND', b''))
