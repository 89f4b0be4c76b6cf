"""Draws the skin and accent images into resources/images/skins: per skin the
page arrows, the setup menu, the three connection indicators, the mute image
and the two logos; per accent the drop-down arrow and the accent mute image."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngdraw import Canvas  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'resources', 'images', 'skins')

# Foreground of the icons on each skin's tool and status bars.
SKINS = {'Light': '#231F20', 'Dark': '#FFFFFF'}
ACCENTS = {'Black': '#000000', 'Blue': '#1D98D5', 'Green': '#8BC34A', 'Pink': '#E91E63',
           'Red': '#D32F2F', 'White': '#FAFAFA', 'Yellow': '#FFC107'}
INDICATORS = {'indicator_red': '#D32F2F', 'indicator_ylw': '#FFC107', 'indicator_grn': '#4CAF50'}


def clear_rect(c, x0, y0, x1, y1):
    for y in range(max(0, y0), min(c.height, y1)):
        for x in range(max(0, x0), min(c.width, x1)):
            c.pixels[y * c.width + x] = [0, 0, 0, 0]


def arrow(path, colour, pointing_right):
    """A page chevron filling a tall 37 x 64 image: the status bar shows it
    0.574 times as wide as high."""
    c = Canvas(37, 64)
    right = [(5, 9), (33, 32), (5, 55), (0, 49), (21, 32), (0, 15)]
    if not pointing_right:
        right = [(37 - x, y) for x, y in right]
    c.polygon(right, colour)
    c.save(path)


def menu(path, colour):
    c = Canvas(64, 64)
    for y in (16, 29, 42):
        c.rect(12, y, 52, y + 6, colour, radius=3)
    c.save(path)


def indicator(path, colour):
    c = Canvas(32, 32)
    c.circle(16, 16, 13, colour)
    c.circle(12, 12, 4, '#FFFFFF66')
    c.save(path)


def speaker(c, colour):
    c.polygon([(10, 24), (20, 24), (32, 12), (32, 52), (20, 40), (10, 40)], colour)


def mute_off(path, colour):
    """The muted loudspeaker: crossed out."""
    c = Canvas(64, 64)
    speaker(c, colour)
    c.line(38, 24, 54, 40, 4, colour)
    c.line(54, 24, 38, 40, 4, colour)
    c.save(path)


def mute_on(path, colour):
    """The sounding loudspeaker, in the accent colour."""
    c = Canvas(64, 64)
    c.circle(32, 32, 20, colour, inner=16)
    clear_rect(c, 0, 0, 38, 64)
    speaker(c, colour)
    c.save(path)


# Stroke letters on a grid 4 wide and 6 high (y downwards); each entry is a
# list of polylines.
LETTERS = {
    'S': [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 2), (1, 3), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    'O': [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]],
    'N': [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    'M': [[(0, 6), (0, 0), (2, 3.5), (4, 0), (4, 6)]],
    'A': [[(0, 6), (2, 0), (4, 6)], [(0.8, 3.7), (3.2, 3.7)]],
    'R': [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)], [(2, 3), (4, 6)]],
    'T': [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    'V': [[(0, 0), (2, 6), (4, 0)]],
    'I': [[(0, 0), (0, 6)]],
    'K': [[(0, 0), (0, 6)], [(4, 0), (0, 4)], [(1.5, 2.5), (4, 6)]],
}


def letter_width(letter):
    return max(x for line in LETTERS[letter] for x, _ in line)


def word(c, text, colour, unit, stroke, gap):
    """Draws the word centred on the canvas, in strokes of the given width."""
    width = sum(letter_width(ch) * unit for ch in text) + gap * (len(text) - 1)
    x = (c.width - width) / 2
    y = (c.height - 6 * unit) / 2
    for ch in text:
        for line in LETTERS[ch]:
            points = [(x + px * unit, y + py * unit) for px, py in line]
            for (x0, y0), (x1, y1) in zip(points, points[1:]):
                c.line(x0, y0, x1, y1, stroke, colour)
        x += letter_width(ch) * unit + gap


def logo(path, colour, text):
    """The word-mark in the skin's foreground colour."""
    c = Canvas(240, 60)
    word(c, text, colour, unit=6, stroke=5, gap=9)
    c.save(path)


def arrow_down(path, colour):
    c = Canvas(32, 32)
    c.polygon([(6, 11), (16, 22), (26, 11), (23, 8), (16, 16), (9, 8)], colour)
    c.save(path)


def main():
    for skin, colour in SKINS.items():
        folder = os.path.join(OUT, skin)
        os.makedirs(folder, exist_ok=True)
        arrow(os.path.join(folder, 'arrow_right.png'), colour, True)
        arrow(os.path.join(folder, 'arrow_left.png'), colour, False)
        menu(os.path.join(folder, 'menu.png'), colour)
        for name, light in INDICATORS.items():
            indicator(os.path.join(folder, name + '.png'), light)
        mute_off(os.path.join(folder, 'mute_off.png'), colour)
        logo(os.path.join(folder, 'logo_tarvik.png'), colour, 'TARVIK')
        logo(os.path.join(folder, 'logo_sra.png'), colour, 'SONMARA')
    for accent, colour in ACCENTS.items():
        folder = os.path.join(OUT, 'Accent', accent)
        os.makedirs(folder, exist_ok=True)
        arrow_down(os.path.join(folder, 'arrow_down.png'), colour)
        mute_on(os.path.join(folder, 'mute_on.png'), colour)


if __name__ == '__main__':
    main()
