#!/usr/bin/env python3
"""The images that ship are lean, read from the built files on the host:

  - no image holds debug sections or a symbol table (the debug information
    stays in the build, beside it);
  - every file the setup program carries as a resource (skin pictures,
    language and splash libraries, skin descriptions, licence texts) is
    stored packed, and unpacks to the very file the build made, so what the
    program writes out is that file byte for byte.

The checks are first shown a small library, compiled here, that has each
fault once (debug information, symbols, a picture stored as it is, a packed
picture that unpacks to the wrong file) and must name exactly those; then
they run on the real images. Exit code 0 when all is well.

    shipping_image_test.py --setup GlimmoraInstall.exe --image FILE ...
        --data setup/resources --skin-dir DIR --skin-images skin_images.tsv
        --lang-dll 'DIR/lang_{key}.dll' --skin-ini 'DIR/skin_{key}.ini'
        --licence 'DIR/licence_{key}.txt' --renderer 151=PATH ...
        --cc i686-w64-mingw32-gcc --windres i686-w64-mingw32-windres
"""

import argparse
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.dont_write_bytecode = True
sys.path.insert(0, str(ROOT / "tools" / "resgen"))
import packedresource  # noqa: E402
import resdata  # noqa: E402

# The resource types that hold files.
FILE_TYPES = ("PNG", "SFX_DLL", "SFX_DLL1", "INI", "SFX_TEXT")
RESOURCE_DIRECTORY = 2


class ImageError(Exception):
    """The file is not a PE image this reader understands."""


class PeImage:
    """The parts of a PE image the checks read: sections, the COFF symbol
    table and the resource tree."""

    def __init__(self, path):
        self.path = Path(path)
        self.data = data = self.path.read_bytes()
        try:
            if data[:2] != b"MZ":
                raise ImageError("no MZ header")
            pe = struct.unpack_from("<I", data, 0x3C)[0]
            if data[pe:pe + 4] != b"PE\0\0":
                raise ImageError("no PE signature")
            count, _, self.symbols_at, self.symbol_count, optional_size = struct.unpack_from("<2xHIIIH", data, pe + 4)
            optional = pe + 24
            magic = struct.unpack_from("<H", data, optional)[0]
            directories = optional + (96 if magic == 0x10B else 112)
            directory_count = struct.unpack_from("<I", data, directories - 4)[0]
            self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(directory_count)]
            strings = self.symbols_at + 18 * self.symbol_count if self.symbols_at else None
            self.sections = []
            for i in range(count):
                at = optional + optional_size + 40 * i
                name = data[at:at + 8].rstrip(b"\0").decode("latin-1")
                virtual_size, address, raw_size, raw_at = struct.unpack_from("<IIII", data, at + 8)
                if name.startswith("/") and strings is not None:  # a long name, kept in the string table
                    start = strings + int(name[1:])
                    name = data[start:data.index(b"\0", start)].decode("latin-1")
                self.sections.append((name, address, max(virtual_size, raw_size), raw_at))
        except (struct.error, ValueError) as exc:
            raise ImageError(f"damaged headers ({exc})") from None

    def offset(self, address):
        for _, start, size, raw_at in self.sections:
            if start <= address < start + size:
                return raw_at + address - start
        raise ImageError(f"address {address:#x} lies in no section")

    def resources(self):
        """{(TYPE, id): bytes} of every resource; named types upper-case."""
        if len(self.directories) <= RESOURCE_DIRECTORY or not self.directories[RESOURCE_DIRECTORY][0]:
            return {}
        data = self.data
        base = self.offset(self.directories[RESOURCE_DIRECTORY][0])

        def entries(at):
            named, numbered = struct.unpack_from("<HH", data, base + at + 12)
            for i in range(named + numbered):
                key, target = struct.unpack_from("<II", data, base + at + 16 + 8 * i)
                if key & 0x80000000:
                    start = base + (key & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", data, start)[0]
                    key = data[start + 2:start + 2 + 2 * length].decode("utf-16-le").upper()
                yield key, target & 0x7FFFFFFF

        found = {}
        for kind, names in entries(0):
            for ident, languages in entries(names):
                for _, leaf in entries(languages):
                    address, size = struct.unpack_from("<II", data, base + leaf)
                    start = self.offset(address)
                    found[(kind, ident)] = data[start:start + size]
        return found


def lean_faults(image):
    """What keeps one image from being lean."""
    faults = []
    debug = [name for name, *_ in image.sections if name.startswith(".debug")]
    if debug:
        faults.append(f"{image.path.name}: debug sections {', '.join(debug)}")
    if image.symbol_count:  # an empty table may stay behind the debug link
        faults.append(f"{image.path.name}: a symbol table of {image.symbol_count} entries")
    return faults


def resource_faults(image, expected):
    """Every file resource of `image` packed and unpacking to its file;
    `expected` maps (TYPE, id) to the file's path."""
    faults = []
    resources = image.resources()
    for key in sorted(k for k in resources if k[0] in FILE_TYPES):
        name = f"{image.path.name}: {key[0]} {key[1]}"
        stored = resources[key]
        if not packedresource.is_packed(stored):
            faults.append(f"{name} is stored as it is ({len(stored)} bytes)")
            continue
        try:
            file = packedresource.unpack(stored)
        except packedresource.PackError as exc:
            faults.append(f"{name} does not unpack: {exc}")
            continue
        if key not in expected:
            faults.append(f"{name} is a resource the build does not make")
        elif file != Path(expected[key]).read_bytes():
            faults.append(f"{name} unpacks to other bytes than {expected[key]}")
    for key in sorted(set(expected) - set(resources)):
        faults.append(f"{image.path.name}: {key[0]} {key[1]} is missing")
    return faults


def checks_name_each_fault(cc, windres):
    """The checks on a library that has each fault once."""
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        (tmp / "picture.bmp").write_bytes(b"BM" + bytes(4000))
        (tmp / "other.bmp").write_bytes(b"BM" + bytes(3999) + b"\1")
        packedresource.pack_file(tmp / "picture.bmp", tmp / "picture.glz")
        (tmp / "lib.rc").write_text('1 Png "picture.bmp"\n2 Png "picture.glz"\n3 Png "picture.glz"\n'
                                    '4 RCDATA "picture.bmp"\n')
        (tmp / "lib.c").write_text("int glimmora_fixture(int x) { return x + 1; }\n")
        subprocess.run([windres, "-O", "coff", "-i", "lib.rc", "-o", "lib.res.o"], cwd=tmp, check=True)
        subprocess.run([cc, "-g", "-shared", "-nostdlib", "-Wl,-e,0", "-o", "lib.dll", "lib.c", "lib.res.o"],
                       cwd=tmp, check=True)
        image = PeImage(tmp / "lib.dll")
        faults = lean_faults(image) + resource_faults(image, {
            ("PNG", 1): tmp / "picture.bmp", ("PNG", 2): tmp / "picture.bmp", ("PNG", 3): tmp / "other.bmp",
            ("INI", 9): tmp / "picture.bmp"})
    wanted = ["lib.dll: debug sections", "lib.dll: a symbol table", "lib.dll: PNG 1 is stored as it is",
              "lib.dll: PNG 3 unpacks to other bytes", "lib.dll: INI 9 is missing"]
    problems = [f"not named: {w}" for w in wanted if not any(f.startswith(w) for f in faults)]
    problems += [f"named wrongly: {f}" for f in faults if not any(f.startswith(w) for w in wanted)]
    return [f"the checks on a faulty library: {p}" for p in problems]


def expected_files(args):
    """(TYPE, id) -> path of every file the setup program carries."""
    expected = {}
    for where, (ident, name) in resdata.table_rows(args.skin_images, 2, unescape_last=False):
        expected[("PNG", resdata.number(ident, where))] = Path(args.skin_dir) / name
    for lang in resdata.languages(args.data):
        expected[("SFX_DLL", lang.dll_id)] = Path(args.lang_dll.format(key=lang.key))
        expected[("INI", lang.ini_id)] = Path(args.skin_ini.format(key=lang.key))
        expected[("SFX_TEXT", lang.text_id)] = Path(args.licence.format(key=lang.key))
    for item in args.renderer:
        ident, _, path = item.partition("=")
        expected[("SFX_DLL1", int(ident))] = Path(path)
    return expected


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--setup", required=True, help="the setup program's image")
    parser.add_argument("--image", action="append", default=[], help="another image that ships")
    parser.add_argument("--data", required=True)
    parser.add_argument("--skin-dir", required=True)
    parser.add_argument("--skin-images", required=True)
    parser.add_argument("--lang-dll", required=True)
    parser.add_argument("--skin-ini", required=True)
    parser.add_argument("--licence", required=True)
    parser.add_argument("--renderer", action="append", default=[], metavar="ID=PATH")
    parser.add_argument("--cc", required=True)
    parser.add_argument("--windres", required=True)
    args = parser.parse_args()

    faults = checks_name_each_fault(args.cc, args.windres)
    for path in [args.setup] + args.image:
        try:
            image = PeImage(path)
            faults += lean_faults(image)
            if path == args.setup:
                expected = expected_files(args)
                faults += resource_faults(image, expected)
                # The libraries it carries ship too.
                for key, carried in sorted(expected.items()):
                    if key[0] in ("SFX_DLL", "SFX_DLL1"):
                        faults += lean_faults(PeImage(carried))
        except (ImageError, OSError, resdata.DataError) as exc:
            faults.append(f"{path}: {exc}")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"lean: {args.setup} and {len(args.image)} more images")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
