"""Draws the picture that an image widget shows until its panel names one,
and in place of one it may not load: resources/images/default.png, a framed
landscape (hills under a sun) that reads as "a picture goes here" at any size
and on the light and the dark skins alike."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngdraw import Canvas  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'resources', 'images')
FRAME = '#A8AAAD'
FIELD = '#E6E7E8'
SUN = '#F2B134'
FAR_HILL = '#8FB9D6'
NEAR_HILL = '#1D98D5'


def default_image(path, size=128):
    c = Canvas(size, size)
    s = size / 128.0
    c.rect(4 * s, 4 * s, 124 * s, 124 * s, FRAME, radius=10 * s)
    c.rect(10 * s, 10 * s, 118 * s, 118 * s, FIELD, radius=6 * s)
    c.circle(88 * s, 40 * s, 12 * s, SUN)
    c.polygon([(10 * s, 104 * s), (46 * s, 56 * s), (74 * s, 92 * s), (118 * s, 104 * s),
               (118 * s, 112 * s), (10 * s, 112 * s)], FAR_HILL)
    c.polygon([(10 * s, 118 * s), (10 * s, 100 * s), (34 * s, 84 * s), (62 * s, 104 * s),
               (90 * s, 76 * s), (118 * s, 98 * s), (118 * s, 118 * s)], NEAR_HILL)
    c.save(path)


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    default_image(os.path.join(OUT, 'default.png'))
