"""Draws the device status dashboard's state pictures into
resources/images: gathering information (loadingInfo.png), a device that
cannot be reached (warning.png) and a status that could not be read
(errorRetrievingInfo.png). 96 x 96, transparent, in the card colours."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngdraw import Canvas  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'resources', 'images')
SIZE = 96
BLUE = '#63C0DF'
AMBER = '#F0A01E'
PURPLE = '#7975A9'
WHITE = '#FFFFFF'
DARK = '#3A3A3A'


def loading_info(path):
    """Eight dots on a ring, fading round: the device is being asked."""
    c = Canvas(SIZE, SIZE)
    c.circle(48, 48, 44, BLUE)
    c.circle(48, 48, 38, WHITE)
    for i in range(8):
        angle = math.pi / 2 - i * math.pi / 4
        x = 48 + 24 * math.cos(angle)
        y = 48 - 24 * math.sin(angle)
        alpha = 255 - i * 26
        c.circle(x, y, 6.5, '#63C0DF%02X' % alpha)
    c.save(path)


def warning(path):
    """A rounded amber triangle with an exclamation mark."""
    c = Canvas(SIZE, SIZE)
    c.polygon([(48, 8), (92, 86), (4, 86)], AMBER)
    c.polygon([(48, 20), (81, 79), (15, 79)], '#FFC65C')
    c.rect(43, 36, 53, 64, DARK, radius=4)
    c.circle(48, 72, 5.5, DARK)
    c.save(path)


def error_retrieving_info(path):
    """A purple disc with a question mark: the status is not known."""
    c = Canvas(SIZE, SIZE)
    c.circle(48, 48, 44, PURPLE)
    # The hook of the question mark as a thick arc, then its stem and dot.
    for i in range(0, 211, 6):
        angle = math.radians(180 - i)
        x = 48 + 14 * math.cos(angle)
        y = 36 - 14 * math.sin(angle)
        c.circle(x, y, 5.5, WHITE)
    c.line(55, 47, 48, 56, 11, WHITE)
    c.rect(43, 54, 53, 63, WHITE, radius=3)
    c.circle(48, 74, 6, WHITE)
    c.save(path)


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    loading_info(os.path.join(OUT, 'loadingInfo.png'))
    warning(os.path.join(OUT, 'warning.png'))
    error_retrieving_info(os.path.join(OUT, 'errorRetrievingInfo.png'))
