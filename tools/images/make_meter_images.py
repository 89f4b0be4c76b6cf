"""Draws the image meter's four pictures into resources/images: a column of
ten LED segments in a dark case, lit up to the zone the picture stands for
(grey: none, green: the six green ones, yellow: also the two yellow ones,
orange: all ten)."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngdraw import Canvas  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'resources', 'images')
CASE = '#2B2B2B'
RIM = '#5E6062'
DARK_SEGMENT = '#4A4C4E'
ZONES = [('#21F321', 6), ('#FFF780', 2), ('#FF8000', 2)]
WIDTH, HEIGHT, SEGMENTS = 40, 120, 10


def segment_colours():
    colours = []
    for colour, count in ZONES:
        colours += [colour] * count
    return colours


def meter(name, lit_count):
    c = Canvas(WIDTH, HEIGHT)
    c.rect(0.5, 0.5, WIDTH - 0.5, HEIGHT - 0.5, RIM, radius=6)
    c.rect(2, 2, WIDTH - 2, HEIGHT - 2, CASE, radius=5)
    pitch = (HEIGHT - 12) / SEGMENTS
    for i, colour in enumerate(segment_colours()):
        bottom = HEIGHT - 6 - i * pitch
        top = bottom - pitch + 2.5
        c.rect(8, top, WIDTH - 8, bottom, colour if i < lit_count else DARK_SEGMENT, radius=1.5)
    c.save(os.path.join(OUT, name))


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    meter('meterGrey.png', 0)
    meter('meterGreen.png', 6)
    meter('meterYellow.png', 8)
    meter('meterOrange.png', 10)
