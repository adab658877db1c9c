"""Reads a Windows shortcut (.lnk) and prints its target and working folder.

usage: lnk_info.py SHORTCUT.lnk
Prints two lines: "target PATH" and "workdir PATH".

The file layout is that of the Shell Link binary format: a 76-byte header
with the link flags, the optional item ID list, the optional link info
(which holds the target's local path), then the optional strings (name,
relative path, working folder, arguments, icon location), each a 16-bit
count of characters followed by the characters.
"""
import struct
import sys

HAS_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
HAS_NAME = 0x04
HAS_RELATIVE_PATH = 0x08
HAS_WORKING_DIR = 0x10
IS_UNICODE = 0x80


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    header_size, = struct.unpack_from("<I", data, 0)
    if header_size != 0x4C:
        raise ValueError("not a shortcut: header size %#x" % header_size)
    flags, = struct.unpack_from("<I", data, 20)
    pos = header_size
    if flags & HAS_ID_LIST:
        size, = struct.unpack_from("<H", data, pos)
        pos += 2 + size
    target = ""
    if flags & HAS_LINK_INFO:
        size, = struct.unpack_from("<I", data, pos)
        header, info_flags, _, base_offset = struct.unpack_from(
            "<IIII", data, pos + 4)
        if info_flags & 1:  # the target is on a local volume
            if header >= 0x24:  # a Unicode local path is given as well
                uoffset, = struct.unpack_from("<I", data, pos + 28)
                end = uoffset
                while data[pos + end:pos + end + 2] != b"\0\0":
                    end += 2
                target = data[pos + uoffset:pos + end].decode("utf-16-le")
            else:
                end = data.index(b"\0", pos + base_offset)
                target = data[pos + base_offset:end].decode("latin-1")
        pos += size
    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR):
        if not flags & flag:
            continue
        count, = struct.unpack_from("<H", data, pos)
        pos += 2
        if flags & IS_UNICODE:
            strings[flag] = data[pos:pos + 2 * count].decode("utf-16-le")
            pos += 2 * count
        else:
            strings[flag] = data[pos:pos + count].decode("latin-1")
            pos += count
    # Some writers count the terminating NUL as well.
    return target, strings.get(HAS_WORKING_DIR, "").rstrip("\0")


def main():
    target, workdir = read(sys.argv[1])
    print("target " + target)
    print("workdir " + workdir)


if __name__ == "__main__":
    main()
