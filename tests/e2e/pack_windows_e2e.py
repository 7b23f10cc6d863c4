#!/usr/bin/env python3
"""glimmora-pack.exe under Wine against the Linux glimmora-pack.

Both packers take the fixture project the Linux tests use
(tests/fixtures/pack) and must agree:

1. build: the same package byte for byte, the same --json document and
   the same progress lines, at the default level from the fixture itself,
   and with --best from a copy in a folder whose path has letters of three
   scripts and more than 260 characters, named in Windows' own forms (the
   project by its plain path, the output in the long form \\\\?\\Z:\\...);
2. list --json and verify --json: the same documents (but for the
   package's path);
3. list, verify and extract of both lists on the long path: exit 0, each
   file extracted byte for byte where the Linux tests expect it, nothing
   else;
4. extract into a folder where links lead out (Unix ones: Wine shows one
   to a folder as a reparse point, and one to nothing not at all): exit 1,
   error 681 named, nothing written outside;
5. --help says what this build does differently.

Every Wine start costs about a second under emulation, so each command
runs once. Usage: pack_windows_e2e.py --root REPO --exe glimmora-pack.exe
--pack glimmora-pack --work DIR
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

# The fixture's packed files: list, source below the fixture, where it lands
# below the extraction folder with the default install folder (as in
# tests/host/pack_tool_test.cpp).
FIXTURE_FILES = [
    ("Common", "files/Glimmora.exe", "C/Program Files/Glimmora/Glimmora.exe"),
    ("Common", "files/gui/skin.ini", "C/Program Files/Glimmora/gui/skin.ini"),
    ("Common", "files/help/faq.html", "C/Program Files/Glimmora/help/faq.html"),
    ("Common", "files/help/images/logo.txt", "C/Program Files/Glimmora/help/images/logo.txt"),
    ("Common", "files/help/index.html", "C/Program Files/Glimmora/help/index.html"),
    ("Common", "files/glimhook.dll", "C/windows/system32/glimhook.dll"),
    ("English", "files/lang/en/strings.ini", "C/Program Files/Glimmora/lang/strings.ini"),
]
PACKAGE = "GlimmoraSetup.exe"  # one name for both: the index records it
# Three scripts in one folder name, and a chain of names that takes the
# path past 260 characters.
WIDE_FOLDER = "Pr\u00fcfung \u540d\u524d \u0394\u03bf\u03ba\u03b9\u03bc\u03ae"
LONG_NAME = "a folder name long enough that five of them pass the old limit"
# Both build on one thread: threads of 32-bit programs do not survive the
# user-mode emulation Wine runs on here (a bare two-thread program crashes
# as well). The package is the same for any -j, as the host suite checks.
ONE_THREAD = ("-j", "1")

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, flush=True)


def windows_path(path, long_form=False):
    """The path as Wine's Z: drive shows it."""
    plain = "Z:" + os.path.abspath(path).replace("/", "\\")
    return "\\\\?\\" + plain if long_form else plain


class Packers:
    def __init__(self, root, exe, pack):
        self.wine = os.path.join(root, "tools", "wine", "run")
        self.exe = exe
        self.pack = pack
        # Wine reads a program's arguments in the locale's character set.
        self.env = dict(os.environ, LC_ALL="C.UTF-8")

    def windows(self, *args):
        return subprocess.run([self.wine, self.exe, *args], capture_output=True, env=self.env)

    def linux(self, *args):
        return subprocess.run([self.pack, *args], capture_output=True, env=self.env)


def text(run):
    return run.stdout.decode("utf-8", "replace") + run.stderr.decode("utf-8", "replace")


def without(document, *keys):
    for key in keys:
        document.pop(key, None)
    return document


def read(path):
    with open(path, "rb") as f:
        return f.read()


def files_below(folder):
    found = set()
    for base, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(base, name), folder))
    return found


def build_both(packers, project, output, work, label, long_form, *options):
    """Builds `project` with both packers, the Windows one into `output`
    (named in the long form with `long_form`); both packages' paths, or
    None when a build failed."""
    linux_output = os.path.join(work, "linux-" + "".join(c if c.isalnum() else "-" for c in label), PACKAGE)
    os.makedirs(os.path.dirname(linux_output))
    linux = packers.linux("build", project, "-o", linux_output, "--json", *ONE_THREAD, *options)
    check(linux.returncode == 0, label + ": the Linux build failed: " + text(linux))
    windows = packers.windows("build", windows_path(project), "-o", windows_path(output, long_form), "--json",
                              *ONE_THREAD, *options)
    check(windows.returncode == 0, label + ": the Windows build failed with %d: %s" % (windows.returncode, text(windows)))
    if linux.returncode != 0 or windows.returncode != 0:
        return None
    linux_bytes, windows_bytes = read(linux_output), read(output)
    check(linux_bytes == windows_bytes,
          "%s: the packages differ (%d and %d bytes)" % (label, len(linux_bytes), len(windows_bytes)))
    print("%s: %d bytes from both packers, %s" % (label, len(windows_bytes),
                                                  "identical" if linux_bytes == windows_bytes else "DIFFERENT"),
          flush=True)
    linux_json, windows_json = json.loads(linux.stdout), json.loads(windows.stdout)
    check(without(linux_json, "package", "buildLog") == without(windows_json, "package", "buildLog"),
          label + ": build --json differs:\n%s\n%s" % (linux_json, windows_json))
    check(linux.stderr == windows.stderr,
          label + ": the progress lines differ:\n%s\n%s" % (linux.stderr.decode(), windows.stderr.decode()))
    return linux_output, output


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--pack", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    packers = Packers(args.root, args.exe, args.pack)
    fixture = os.path.join(args.root, "tests", "fixtures", "pack")
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    # 1. The fixture itself at the default level.
    windows_dir = os.path.join(work, "windows")
    os.makedirs(windows_dir)
    built = build_both(packers, os.path.join(fixture, "glimmora.json"), os.path.join(windows_dir, PACKAGE), work,
                       "default level", False)

    # The same project in a folder of three scripts, past 260 characters.
    deep = os.path.join(work, WIDE_FOLDER, *([LONG_NAME] * 5))
    shutil.copytree(fixture, os.path.join(deep, "project"))
    check(len(windows_path(deep)) > 300, "the deep folder is only %d characters long" % len(windows_path(deep)))
    deep_built = build_both(packers, os.path.join(deep, "project", "glimmora.json"), os.path.join(deep, PACKAGE), work,
                            "--best, deep path", True, "--best")

    # 2. What both make of one package.
    if built:
        for command in ("list", "verify"):
            linux = packers.linux(command, "--json", built[0])
            windows = packers.windows(command, "--json", windows_path(built[1]))
            check(windows.returncode == linux.returncode == 0,
                  "%s --json: exit %d on Windows: %s" % (command, windows.returncode, text(windows)))
            if windows.returncode == linux.returncode == 0:
                check(without(json.loads(linux.stdout), "package") == without(json.loads(windows.stdout), "package"),
                      command + " --json differs")

    # 3. The deep package listed, verified and unpacked.
    if deep_built:
        deep_package = deep_built[1]
        listed = packers.windows("list", windows_path(deep_package))
        check(listed.returncode == 0 and "C:\\Program Files\\Glimmora\\lang\\strings.ini" in text(listed),
              "list of the deep package: " + text(listed))
        verified = packers.windows("verify", windows_path(deep_package))
        check(verified.returncode == 0 and "all sound" in text(verified), "verify of the deep package: " + text(verified))
        machine = os.path.join(deep, "machine")
        for list_name in ("Common", "English"):
            run = packers.windows("extract", windows_path(deep_package), "--list", list_name,
                                  "--dest", windows_path(machine))
            check(run.returncode == 0, "extract %s: exit %d: %s" % (list_name, run.returncode, text(run)))
        expected = {lands_at.replace("/", os.sep) for _, _, lands_at in FIXTURE_FILES}
        check(files_below(machine) == expected, "extracted files: %s" % sorted(files_below(machine)))
        for _, source, lands_at in FIXTURE_FILES:
            target = os.path.join(machine, lands_at)
            check(os.path.isfile(target) and read(target) == read(os.path.join(fixture, source)),
                  lands_at + " is not its source byte for byte")

    # 4. A link below the destination that leads out of it.
    if built:
        linked, outside = os.path.join(work, "linked"), os.path.join(work, "outside")
        os.makedirs(os.path.join(linked, "C", "Program Files"))
        os.makedirs(outside)
        os.symlink(outside, os.path.join(linked, "C", "Program Files", "Glimmora"))
        os.makedirs(os.path.join(linked, "C", "windows", "system32"))
        os.symlink(os.path.join(outside, "planted.dll"), os.path.join(linked, "C", "windows", "system32", "glimhook.dll"))
        run = packers.windows("extract", windows_path(built[1]), "--list", "Common", "--dest", windows_path(linked))
        check(run.returncode == 1, "extract through a link: exit %d: %s" % (run.returncode, text(run)))
        check("(error 681)" in text(run), "extract through a link does not name the link: " + text(run))
        check(os.listdir(outside) == [], "written through the link: %s" % os.listdir(outside))

    # 5. What differs, in the help.
    helped = packers.windows("--help")
    check(helped.returncode == 0 and "GlimmoraInstall.exe beside it" in text(helped) and "\\\\?\\" in text(helped),
          "--help does not say what this build does differently: " + text(helped))

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("glimmora-pack.exe agrees with glimmora-pack")
    return 0


if __name__ == "__main__":
    sys.exit(main())
