"""Draws the main window's tool-bar icons into resources/images."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pngdraw import Canvas  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'resources', 'images')
BLUE = '#1D98D5'
DARK = '#231F20'


def open_file():
    c = Canvas(32, 32)
    c.polygon([(3, 8), (12, 8), (14, 11), (29, 11), (29, 27), (3, 27)], '#E8B64C')
    c.polygon([(3, 27), (7, 15), (31, 15), (27, 27)], '#F4CD6A')
    c.save(os.path.join(OUT, 'OpenRemoteAppFile.png'))


def go_online():
    c = Canvas(32, 32)
    c.circle(16, 16, 13, BLUE)
    c.circle(16, 16, 9, '#FFFFFF')
    c.rect(14, 4, 18, 17, '#FFFFFF')
    c.rect(14.5, 2, 17.5, 16, BLUE, radius=1.5)
    c.save(os.path.join(OUT, 'GoOnline.png'))


def send_to_device():
    c = Canvas(32, 32)
    c.rect(17, 5, 29, 28, DARK, radius=2.5)
    c.rect(19, 8, 27, 23, '#FFFFFF')
    c.polygon([(2, 13), (10, 13), (10, 9), (16, 16), (10, 23), (10, 19), (2, 19)], BLUE)
    c.save(os.path.join(OUT, 'SendToDevice.png'))


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    open_file()
    go_online()
    send_to_device()
