#!/usr/bin/env python3
"""Contact sheets of the setup program's dialogs, from the pictures that
layout_check writes (SHOTS/<Key>/<dialog>.png): the wizard's five pages side
by side, one row per language, each row headed by the language's name.

Usage: contact_sheet.py --shots DIR -o OUT.png [--languages KEY,KEY...]
                        [--pages NAME,NAME...] [--scale PERCENT] [--no-labels]

Languages default to every folder below SHOTS in the order of languages.tsv.
Needs ImageMagick's convert.
"""
import argparse
import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PAGES = ["welcome", "licence", "destination", "progress-110", "finish"]
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"


def table_order():
    keys = []
    for line in open(os.path.join(ROOT, "setup", "resources", "languages.tsv"), encoding="utf-8"):
        if line.strip() and not line.startswith("#"):
            keys.append(line.split("\t")[1])
    return keys


def run(args):
    subprocess.run([CONVERT] + args, check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shots", required=True)
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("--languages")
    parser.add_argument("--pages", default=",".join(PAGES))
    parser.add_argument("--scale", type=int, default=50)
    parser.add_argument("--no-labels", action="store_true")
    args = parser.parse_args()

    if args.languages:
        languages = args.languages.split(",")
    else:
        languages = [k for k in table_order() if os.path.isdir(os.path.join(args.shots, k))]
    pages = args.pages.split(",")
    missing = [os.path.join(args.shots, k, p + ".png") for k in languages for p in pages
               if not os.path.isfile(os.path.join(args.shots, k, p + ".png"))]
    if not languages or missing:
        sys.exit("contact_sheet: no pictures for " + (", ".join(missing) if missing else args.shots))

    with tempfile.TemporaryDirectory() as work:
        rows = []
        for key in languages:
            row = os.path.join(work, key + ".png")
            pictures = [os.path.join(args.shots, key, p + ".png") for p in pages]
            command = ["-background", "#202020"] + pictures + ["+append", "-resize", f"{args.scale}%"]
            if not args.no_labels:
                # The name column, as tall as the scaled row.
                command = (["-background", "#202020", "-fill", "white", "-font", "DejaVu-Sans", "-pointsize", "18",
                            "-gravity", "center", "-size", "150x", "label:" + key, "("] + command + [")",
                           "-gravity", "center", "+append"])
            run(command + [row])
            rows.append(row)
        run(["-background", "#202020"] + rows + ["-append", "-depth", "8", args.output])
    print(args.output)


if __name__ == "__main__":
    main()
