#!/usr/bin/python3
"""icon_of.py EXE... ICO: every EXE shows the icon of the .ico file: each image of its icon
resources is one of the file's images, byte for byte, and the images of its first icon group
are all there (so the stock icon that the installer stub carries is gone)."""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources"))
from version_resource import PeImage  # noqa: E402

RT_ICON = 3


def ico_images(path):
    data = open(path, "rb").read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for i in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * i + 8)
        images.append(data[offset:offset + size])
    return images


def main(argv):
    *programs, ico = argv[1:]
    wanted = ico_images(ico)
    failed = False
    for program in programs:
        found = PeImage(open(program, "rb").read()).resources(RT_ICON)
        strangers = [image for image in found if image not in wanted]
        if not found or strangers or len(found) < len(wanted):
            print("%s: %d icon images, %d not from %s (the file has %d)"
                  % (program, len(found), len(strangers), ico, len(wanted)), file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
