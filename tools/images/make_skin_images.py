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
    c = Canvas(64, 64)
    if pointing_right:
        c.polygon([(22, 12), (46, 32), (22, 52), (18, 47), (36, 32), (18, 17)], colour)
    else:
        c.polygon([(42, 12), (18, 32), (42, 52), (46, 47), (28, 32), (46, 17)], colour)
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


def logo(path, colour, bars):
    """A plain word-mark stand-in: a rounded frame and a row of bars."""
    c = Canvas(240, 60)
    c.rect(2, 2, 238, 58, colour, radius=10)
    clear_rect(c, 6, 6, 234, 54)
    x = 20
    for height in bars:
        c.rect(x, 46 - height, x + 12, 46, colour, radius=2)
        x += 20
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
        logo(os.path.join(folder, 'logo_tarvik.png'), colour, [14, 26, 34, 26, 14, 26, 34, 26, 14, 26])
        logo(os.path.join(folder, 'logo_sra.png'), colour, [30, 20, 30, 20, 30, 20, 30, 20, 30, 20])
    for accent, colour in ACCENTS.items():
        folder = os.path.join(OUT, 'Accent', accent)
        os.makedirs(folder, exist_ok=True)
        arrow_down(os.path.join(folder, 'arrow_down.png'), colour)
        mute_on(os.path.join(folder, 'mute_on.png'), colour)


if __name__ == '__main__':
    main()
