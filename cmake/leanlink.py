#!/usr/bin/env python3
"""Links a shipped image so that --gc-sections drops the code nothing reaches.

GNU ld keeps every unwind-table entry of a PE image (its default script says
KEEP(*(.eh_frame*))), and each entry refers to its function, so with C++ code
compiled with -ffunction-sections every function stays, used or not. This
launcher links three times:

  1. as asked, with --verbose, for the linker script ld uses by default;
  2. into a scratch image with that script's unwind tables not kept, whose map
     tells which functions something reaches;
  3. as asked, with a script that keeps the unwind entries of exactly those
     functions (.eh_frame$NAME belongs to .text$NAME), in their input order,
     so the terminator that ends the tables stays last.

Used as the RULE_LAUNCH_LINK of a target (cmake/shipping.cmake):

    leanlink.py COMPILER ARGS... -o OUTPUT ...

A command that is not a compiler's link, or a script of another shape, runs
unchanged: the image is then as large as without this, never wrong.
"""

import os
import re
import subprocess
import sys
import tempfile

KEEP_ALL = "KEEP(*(.eh_frame*))"
SCRIPT_START = re.compile(r"^={20,}$", re.M)
# A kept input section in a map: " .text$NAME" at the start of a line.
KEPT_TEXT = re.compile(r"^ \.text[^$\s]*\$(\S+)", re.M)


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return result.returncode, result.stdout, result.stderr


def with_output(command, output):
    at = command.index("-o")
    return command[:at + 1] + [output] + command[at + 2:]


def default_script(command, scratch):
    code, out, err = run(with_output(command, scratch) + ["-Wl,--verbose"])
    if code != 0:
        return None
    parts = SCRIPT_START.split(out)
    return parts[1] if len(parts) >= 3 and KEEP_ALL in parts[1] else None


def reached_functions(command, scratch, script, folder):
    path = os.path.join(folder, "unkept.x")
    with open(path, "w") as f:
        f.write(script.replace(KEEP_ALL, "*(.eh_frame*)"))
    map_path = os.path.join(folder, "scratch.map")
    code, _, _ = run(with_output(command, scratch) + [f"-Wl,-T,{path}", f"-Wl,-Map,{map_path}"])
    if code != 0:
        return None
    with open(map_path, errors="replace") as f:
        text = f.read()
    memory_map = text.split("Linker script and memory map", 1)[-1]
    return sorted(set(KEPT_TEXT.findall(memory_map)))


def main():
    command = sys.argv[1:]
    if not command:
        print("usage: leanlink.py COMPILER ARGS... -o OUTPUT ...", file=sys.stderr)
        return 2
    compiler = os.path.basename(command[0])
    if "-o" not in command[:-1] or not re.search(r"(gcc|g\+\+)(-\w+)?$", compiler):
        return subprocess.run(command).returncode
    with tempfile.TemporaryDirectory(prefix="leanlink-") as folder:
        scratch = os.path.join(folder, "scratch" + os.path.splitext(command[command.index("-o") + 1])[1])
        script = default_script(command, scratch)
        functions = reached_functions(command, scratch, script, folder) if script else None
        if not functions:
            return subprocess.run(command).returncode
        kept = " ".join([".eh_frame"] + [f".eh_frame${name}" for name in functions])
        path = os.path.join(folder, "lean.x")
        with open(path, "w") as f:
            f.write(script.replace(KEEP_ALL, f"KEEP(*({kept}))"))
        return subprocess.run(command + [f"-Wl,-T,{path}"]).returncode


if __name__ == "__main__":
    sys.exit(main())
