"""Draws the desktop screens' own icons into resources/images: the device
status dashboard icon of the tool bar."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngdraw import Canvas  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'resources', 'images')
BLUE = '#1D98D5'
WHITE = '#FFFFFF'


def polyline(c, points, width, colour):
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.line(x0, y0, x1, y1, width, colour)


def dashboard_icon(path):
    """A pulse trace on a rounded tile: readable on the light and the dark
    tool bar alike."""
    c = Canvas(64, 64)
    c.rect(2, 2, 62, 62, BLUE, radius=12)
    polyline(c, [(10, 34), (22, 34), (27, 22), (34, 46), (40, 28), (44, 34), (54, 34)], 5, WHITE)
    c.save(path)


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    dashboard_icon(os.path.join(OUT, 'HealthDashboardIcon.png'))
