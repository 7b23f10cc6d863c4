#!/usr/bin/env python3
"""The packed form of the files the setup program carries as resources.

Skin pictures, language and splash libraries, skin descriptions and licence
texts go into the program's image deflated; the program inflates them when
it writes or reads them (setup/packedresource.cpp), so the files it writes
are the very files the build made. The form:

    "GLZ1"                  4 bytes
    the file's size         32-bit little-endian
    one zlib stream         of the whole file

    packedresource.py FILE PACKED     writes FILE's packed form to PACKED
"""

import struct
import sys
import zlib
from pathlib import Path

MAGIC = b"GLZ1"
HEADER = struct.Struct("<4sI")
# The program refuses anything larger; so does the build.
MAX_UNPACKED = 64 << 20


class PackError(Exception):
    """A file cannot be packed, or a packed form does not unpack."""


def pack(data):
    if len(data) > MAX_UNPACKED:
        raise PackError(f"{len(data)} bytes is more than a resource may unpack to ({MAX_UNPACKED})")
    return HEADER.pack(MAGIC, len(data)) + zlib.compress(data, 9)


def is_packed(blob):
    return blob[:len(MAGIC)] == MAGIC


def unpack(blob):
    """The file a packed form holds; PackError when it is damaged."""
    if len(blob) < HEADER.size or not is_packed(blob):
        raise PackError("not a packed resource")
    _, size = HEADER.unpack_from(blob)
    if size > MAX_UNPACKED:
        raise PackError(f"records {size} bytes, more than {MAX_UNPACKED}")
    inflater = zlib.decompressobj()
    try:
        data = inflater.decompress(blob[HEADER.size:], size + 1)
    except zlib.error as exc:
        raise PackError(f"the stream does not inflate: {exc}") from None
    if not inflater.eof or inflater.unconsumed_tail or inflater.unused_data:
        raise PackError("the stream does not end where the resource ends")
    if len(data) != size:
        raise PackError(f"inflates to {len(data)} bytes, records {size}")
    return data


def pack_file(source, target):
    """Writes `source`'s packed form to `target`, leaving an identical one
    untouched so that what depends on it is not made again."""
    packed = pack(Path(source).read_bytes())
    target = Path(target)
    if target.is_file() and target.read_bytes() == packed:
        return
    target.parent.mkdir(parents=True, exist_ok=True)
    part = target.with_name(target.name + ".part")
    part.write_bytes(packed)
    part.replace(target)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    try:
        pack_file(sys.argv[1], sys.argv[2])
    except (PackError, OSError) as exc:
        print(f"packedresource.py: error: {exc}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
