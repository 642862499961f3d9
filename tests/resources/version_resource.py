#!/usr/bin/python3
"""Reads the version resource of Windows binaries as Explorer's Properties page shows it, with
the standard library alone, and checks it against what every shipped binary must carry:

    version_resource.py VERSION FILE...

Each FILE needs a VERSIONINFO whose fixed part holds VERSION padded to four numbers, whose
strings name the product Veltran by Halvo at VERSION with a description and the file's own name,
and an icon group. Prints each file's strings; exits 1 naming what is missing or wrong."""

import struct
import sys

RT_GROUP_ICON, RT_VERSION = 14, 16


class PeImage:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE image")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        self.resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
        self.sections = []
        for i in range(sections):
            entry = optional + optional_size + 40 * i
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, entry + 8)
            self.sections.append((rva, max(size, raw_size), raw))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("address 0x%x is in no section" % rva)

    def resources(self, type_id):
        """The bytes of every resource of one type, all names and languages."""
        if not self.resource_rva:
            return []
        base = self.offset(self.resource_rva)

        def entries(directory):
            named, ids = struct.unpack_from("<HH", self.data, base + directory + 12)
            for i in range(named + ids):
                yield struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)

        def leaves(directory):
            for _, target in entries(directory):
                if target & 0x80000000:
                    yield from leaves(target & 0x7FFFFFFF)
                else:
                    rva, size = struct.unpack_from("<II", self.data, base + target)
                    yield self.data[self.offset(rva):self.offset(rva) + size]

        for name, target in entries(0):
            if name == type_id and target & 0x80000000:
                return list(leaves(target & 0x7FFFFFFF))
        return []


def version_block(data, at=0):
    """One node of the VS_VERSIONINFO tree: (key, value bytes, value type, children)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if value_type == 1 else value_length
    value = data[value_at:value_at + value_size]
    children = []
    child = (value_at + value_size + 3) & ~3
    while child < end:
        node = version_block(data, child)
        children.append(node)
        child = (child + struct.unpack_from("<H", data, child)[0] + 3) & ~3
    return key, value, value_type, children


def read_version(path):
    image = PeImage(open(path, "rb").read())
    blobs = image.resources(RT_VERSION)
    if not blobs:
        return None, {}, False
    key, fixed, _, children = version_block(blobs[0])
    assert key == "VS_VERSION_INFO", key
    signature, _, ms, ls = struct.unpack_from("<IIII", fixed)
    assert signature == 0xFEEF04BD
    numbers = "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    strings = {}
    for name, _, _, tables in children:
        if name == "StringFileInfo":
            for _, _, _, values in tables:
                for value_key, value, _, _ in values:
                    strings[value_key] = value.decode("utf-16-le").rstrip("\0")
    return numbers, strings, bool(image.resources(RT_GROUP_ICON))


def problems(path, version):
    quad = ".".join((version.split(".") + ["0"] * 4)[:4])
    numbers, strings, icon = read_version(path)
    if numbers is None:
        return ["no version resource"]
    found = []
    expected = {"ProductName": "Veltran", "CompanyName": "Halvo", "ProductVersion": version,
                "FileVersion": version, "OriginalFilename": path.replace("\\", "/").rsplit("/", 1)[-1]}
    for key, want in expected.items():
        if strings.get(key) != want:
            found.append("%s is %r, not %r" % (key, strings.get(key), want))
    if not strings.get("FileDescription"):
        found.append("no FileDescription")
    if numbers != quad:
        found.append("the fixed version is %s, not %s" % (numbers, quad))
    if not icon:
        found.append("no icon")
    for key in sorted(strings):
        print("%s: %s = %s" % (path, key, strings[key]))
    return found


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    failed = False
    for path in argv[2:]:
        for problem in problems(path, argv[1]):
            print("%s: %s" % (path, problem), file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
