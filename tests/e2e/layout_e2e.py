#!/usr/bin/env python3
"""The layout check at one screen resolution: layout_check.exe shows every
dialog of the setup program in every language, in one program start, inside
a Wine prefix of that resolution (made once, kept below --work), and prints
one line per fault and a summary. Exit code: that of the checker.

The checker reads what the build made for the setup program: the language
libraries (BUILD/setup/lang), the skin descriptions (BUILD/setup/resgen) and
the skin pictures (BUILD/skin), gathered here into one folder, as the program
gathers them into its run folder.

Usage: layout_e2e.py --root REPO --exe layout_check.exe --build WIN32_TREE --dpi N --work DIR
                     [--shots DIR] [--only KEY,KEY...]
"""
import argparse
import os
import shutil
import subprocess
import sys


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def language_keys(root):
    keys = []
    for line in open(os.path.join(root, "setup", "resources", "languages.tsv"), encoding="utf-8"):
        if line.strip() and not line.startswith("#"):
            keys.append(line.split("\t")[1])
    return keys


def skin_pictures(root):
    names = []
    for line in open(os.path.join(root, "tools", "resgen", "skin_images.tsv"), encoding="utf-8"):
        fields = line.rstrip("\n").split("\t")
        if len(fields) == 2 and fields[0].isdigit():
            names.append(fields[1])
    return names


def gather_skin(args, folder):
    """The pictures and every language's skin description and licence in one folder."""
    os.makedirs(folder, exist_ok=True)
    missing = []
    sources = [(os.path.join(args.build, "skin", name), name) for name in skin_pictures(args.root)]
    for key in language_keys(args.root):
        for name in (f"skin_{key}.ini", f"licence_{key}.txt"):
            sources.append((os.path.join(args.build, "setup", "resgen", name), name))
    for source, name in sources:
        if not os.path.isfile(source):
            missing.append(source)
            continue
        shutil.copyfile(source, os.path.join(folder, name))
    if missing:
        sys.exit("layout_e2e: the build has not made " + ", ".join(missing))


# What the prefix is given beyond the project's own: its windows are not left
# to a window manager (there is none on the virtual display, and Wine would
# wait two seconds for one each time a top-level window goes away), and the
# dialog faces borrow Chinese, Japanese and Korean glyphs from a CJK font, as
# Windows' font linking does, so that those texts are measured with real
# letters instead of empty boxes.
CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
LINKED_FACES = ["DejaVu Sans Condensed", "Tahoma", "Segoe UI", "MS Shell Dlg", "MS Shell Dlg 2"]


def prefix_settings():
    lines = ["REGEDIT4", "", r"[HKEY_CURRENT_USER\Software\Wine\X11 Driver]", '"Managed"="N"', ""]
    if os.path.exists(CJK_FONT):
        link = "wqy-microhei.ttc,WenQuanYi Micro Hei"
        # REG_MULTI_SZ as hex(7): in a REGEDIT4 file, bytes of the ANSI code page
        data = ",".join(f"{b:02x}" for b in (link + "\0\0").encode("ascii"))
        lines.append(r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]")
        lines += [f'"{face}"=hex(7):{data}' for face in LINKED_FACES]
        lines.append("")
    return "\r\n".join(lines)


def prepare_prefix(args, prefix):
    """A copy of the project's prefix at the resolution, made once."""
    marker = os.path.join(prefix, f".glimmora-dpi-{args.dpi}")
    if os.path.exists(marker):
        return
    wine = os.path.join(args.root, "tools", "wine")
    subprocess.run([os.path.join(wine, "dpi-prefix"), os.path.join(args.root, "out", "wine", "prefix"), prefix,
                    str(args.dpi)], check=True, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    if os.path.exists(CJK_FONT):
        # Loaded at every start, like the pinned faces beside it.
        shutil.copyfile(CJK_FONT, os.path.join(prefix, "drive_c", "windows", "Fonts", os.path.basename(CJK_FONT)))
    settings = os.path.join(os.path.dirname(prefix), "settings.reg")
    with open(settings, "w", newline="") as f:
        f.write(prefix_settings())
    env = dict(os.environ, GLIMMORA_WINEPREFIX=prefix)
    env.pop("GLIMMORA_DISPLAY_FILE", None)
    log = os.path.join(os.path.dirname(prefix), "prefix.log")
    with open(log, "wb") as out:
        subprocess.run([os.path.join(wine, "run"), "reg", "import", windows_path(settings)], check=True, env=env,
                       stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        # The registry reaches the prefix's files when its server ends.
        subprocess.run(["wineserver", "-k"], env=dict(env, WINEPREFIX=prefix), stdout=out, stderr=subprocess.STDOUT)
    open(marker, "w").close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--dpi", required=True, type=int)
    parser.add_argument("--work", required=True)
    parser.add_argument("--shots")
    parser.add_argument("--only")
    args = parser.parse_args()

    work = os.path.join(os.path.abspath(args.work), f"{args.dpi}dpi")
    skin = os.path.join(work, "skin")
    gather_skin(args, skin)
    prefix = os.path.join(work, "prefix")
    prepare_prefix(args, prefix)
    command = [os.path.join(args.root, "tests", "gallery", "run_at_dpi.sh"), str(args.dpi),
               prefix, args.exe,
               "--skin", windows_path(skin), "--languages", windows_path(os.path.join(args.build, "setup", "lang"))]
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
        command += ["--shots", windows_path(args.shots)]
    if args.only:
        command += ["--only", args.only]
    # Output to a file, never a pipe: Wine's background processes would keep it open.
    log = os.path.join(work, "layout.log")
    with open(log, "wb") as out:
        status = subprocess.call(command, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    sys.stdout.write(open(log, encoding="utf-8", errors="replace").read())
    return status


if __name__ == "__main__":
    sys.exit(main())
