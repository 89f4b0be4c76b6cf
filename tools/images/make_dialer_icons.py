"""Draws the dialer keypad's images into resources/images: the handset, hold,
flash, backspace, directory and the two microphone-mute states. White on
transparent, so that the keypad's key colours show through."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngdraw import Canvas  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'resources', 'images')
WHITE = '#FFFFFF'
RED = '#D32F2F'


def handset(c, colour):
    """A handset lying on its back: two ear pieces joined by a bow."""
    c.line(16, 22, 48, 22, 8, colour)
    c.rect(8, 20, 22, 40, colour, radius=4)
    c.rect(42, 20, 56, 40, colour, radius=4)


def phone(path):
    c = Canvas(64, 64)
    handset(c, WHITE)
    c.save(path)


def hold(path):
    """Two pause bars."""
    c = Canvas(64, 64)
    c.rect(18, 14, 28, 50, WHITE, radius=2)
    c.rect(36, 14, 46, 50, WHITE, radius=2)
    c.save(path)


def flash(path):
    """A lightning bolt."""
    c = Canvas(64, 64)
    c.polygon([(36, 6), (16, 36), (30, 36), (26, 58), (48, 26), (34, 26)], WHITE)
    c.save(path)


def backspace(path):
    """A key shape pointing left with a cross in it."""
    c = Canvas(64, 64)
    c.polygon([(4, 32), (20, 14), (58, 14), (58, 50), (20, 50)], WHITE)
    c.line(28, 24, 44, 40, 4, '#404040')
    c.line(44, 24, 28, 40, 4, '#404040')
    c.save(path)


def collections(path):
    """A directory: three stacked cards."""
    c = Canvas(64, 64)
    c.rect(18, 8, 54, 40, WHITE, radius=3)
    c.rect(14, 14, 50, 46, '#C0C0C0', radius=3)
    c.rect(10, 20, 46, 56, WHITE, radius=3)
    c.save(path)


def mute(path, muted):
    c = Canvas(64, 64)
    c.rect(24, 8, 40, 38, WHITE, radius=8)
    c.line(32, 46, 32, 56, 4, WHITE)
    c.line(22, 56, 42, 56, 4, WHITE)
    c.line(16, 30, 20, 40, 3, WHITE)
    c.line(48, 30, 44, 40, 3, WHITE)
    c.line(20, 40, 32, 46, 3, WHITE)
    c.line(44, 40, 32, 46, 3, WHITE)
    if muted:
        c.line(10, 8, 54, 56, 5, RED)
    c.save(path)


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    phone(os.path.join(OUT, 'phone.png'))
    hold(os.path.join(OUT, 'hold.png'))
    flash(os.path.join(OUT, 'flash.png'))
    backspace(os.path.join(OUT, 'ic_backspace.png'))
    collections(os.path.join(OUT, 'Collections.png'))
    mute(os.path.join(OUT, 'mute_off.png'), False)
    mute(os.path.join(OUT, 'mute_on.png'), True)
