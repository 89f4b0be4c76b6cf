"""Draws the button images of the panel widgets into resources/images: the
four lamps (lit and unlit, red and green) and, per skin, the "Set All" and
"Reset All" images of a logic block."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngdraw import Canvas  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'resources', 'images')

# Foreground of each skin, as the skin images use it.
SKINS = {'Light': '#231F20', 'Dark': '#FFFFFF'}

# Lamp colours: the lens when lit, the lens when dark, the glow around it.
LAMPS = {
    'ledOn.png': ('#43D854', '#1E7A2A', '#43D85455'),
    'ledRed.png': ('#F0402F', '#8E1D14', '#F0402F55'),
    'ledOffGreen.png': ('#2F5E35', '#1B3A20', None),
    'ledOffRed.png': ('#6A2A25', '#401815', None),
}


def lamp(path, lens, rim, glow):
    """A round lamp in a grey bezel; a lit one glows and has a bright core."""
    c = Canvas(64, 64)
    if glow:
        c.circle(32, 32, 31, glow)
    c.circle(32, 32, 24, '#8A8C8E')
    c.circle(32, 32, 21, rim)
    c.circle(32, 32, 18, lens)
    if glow:
        c.circle(32, 32, 9, '#FFFFFF55')
    c.circle(25, 24, 5, '#FFFFFF88')
    c.save(path)


def set_all(path, colour):
    """Four lit channels: filled dots in a square."""
    c = Canvas(64, 64)
    for cx in (21, 43):
        for cy in (21, 43):
            c.circle(cx, cy, 8, colour)
    c.save(path)


def reset_all(path, colour):
    """Four dark channels: rings in a square."""
    c = Canvas(64, 64)
    for cx in (21, 43):
        for cy in (21, 43):
            c.circle(cx, cy, 8, colour, inner=5)
    c.save(path)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (lens, rim, glow) in LAMPS.items():
        lamp(os.path.join(OUT, name), lens, rim, glow)
    for skin, colour in SKINS.items():
        folder = os.path.join(OUT, 'skins', skin)
        os.makedirs(folder, exist_ok=True)
        set_all(os.path.join(folder, 'setAll.png'), colour)
        reset_all(os.path.join(folder, 'resetAll.png'), colour)


if __name__ == '__main__':
    main()
