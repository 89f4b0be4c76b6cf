"""Draws the pictures the widget tests' fixture package carries: a small
floor plan of a hall (stage, seating, doors), tests/widgets/data/
linked-panels/pictures/venue.png."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngdraw import Canvas  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'tests', 'widgets', 'data', 'linked-panels', 'pictures')


def venue(path):
    c = Canvas(120, 90, '#FFFFFFFF')
    c.rect(2, 2, 118, 88, '#5B6770', radius=3)
    c.rect(4, 4, 116, 86, '#F7F4EC', radius=2)
    c.rect(30, 6, 90, 22, '#C0392B', radius=2)      # stage
    for row in range(4):                           # seating
        for seat in range(8):
            c.circle(24 + seat * 10, 34 + row * 11, 3.2, '#1D98D5')
    c.rect(54, 80, 66, 86, '#F2B134')               # doors
    c.save(path)


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    venue(os.path.join(OUT, 'venue.png'))
