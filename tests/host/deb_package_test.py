#!/usr/bin/env python3
"""The tools' Debian package: made by tools/deb/make_deb.sh, unpacked into a
scratch root with dpkg -x, and used from there only. The installed packer
builds the fixture project with no engine named anywhere (it takes the one
the package installs), verifies and extracts it byte for byte; the control
fields, man page and completion are what a user of the package gets.

Usage: deb_package_test.py --root REPO --packer PATH --engine IMAGE --work DIR
(IMAGE: a real program image, which the CI example signs.)
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("  FAIL " + message, flush=True)
    return condition


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, **kwargs)


def main():
    parser = argparse.ArgumentParser()
    for option in ("--root", "--packer", "--engine", "--work"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    fixture = os.path.join(args.root, "tests", "fixtures", "pack")

    made = run([os.path.join(args.root, "tools", "deb", "make_deb.sh"), os.path.join(work, "out"), args.packer,
                args.engine, "1.2.3"])
    if not check(made.returncode == 0, f"make_deb.sh failed: {made.stderr}"):
        return 1
    deb = made.stdout.strip().splitlines()[-1]
    check(os.path.basename(deb).startswith("glimmora-tools_1.2.3_") and deb.endswith(".deb"), f"named {deb}")

    fields = run(["dpkg-deb", "-f", deb]).stdout
    check("Package: glimmora-tools" in fields and "Version: 1.2.3" in fields, f"control fields: {fields}")
    check("libc6" in fields.split("Depends:", 1)[-1].splitlines()[0], f"no libc6 in Depends: {fields}")

    root = os.path.join(work, "root")
    check(run(["dpkg", "-x", deb, root]).returncode == 0, "dpkg -x failed")
    packer = os.path.join(root, "usr", "bin", "glimmora-pack")
    for path in (packer, os.path.join(root, "usr", "share", "glimmora", "GlimmoraInstall.exe"),
                 os.path.join(root, "usr", "share", "man", "man1", "glimmora-pack.1.gz"),
                 os.path.join(root, "usr", "share", "bash-completion", "completions", "glimmora-pack")):
        check(os.path.isfile(path), f"{os.path.relpath(path, root)} not in the package")
    if FAILURES:
        return 1

    # The man page says what --help says.
    manual = gzip.open(os.path.join(root, "usr", "share", "man", "man1", "glimmora-pack.1.gz"), "rt").read()
    usage = run([packer, "--help"]).stdout
    check(".TH GLIMMORA-PACK" in manual.upper(), "the man page has no title")
    for word in ("build", "verify", "extract", "--engine"):
        check(word in usage and word in manual.replace("\\-", "-"), f"{word} missing from --help or the man page")
    completion = os.path.join(root, "usr", "share", "bash-completion", "completions", "glimmora-pack")
    check(run(["bash", "-n", completion]).returncode == 0, "the completion script does not parse")

    # The fixture project without an engine of its own, packed by the
    # installed program alone.
    project_dir = os.path.join(work, "project")
    shutil.copytree(fixture, project_dir)
    project_file = os.path.join(project_dir, "glimmora.json")
    project = json.load(open(project_file))
    del project["product"]["engine"]
    json.dump(project, open(project_file, "w"), indent=1)
    os.remove(os.path.join(project_dir, "engine.bin"))

    package = os.path.join(work, "setup.exe")
    built = run([packer, "build", project_file, "-o", package])
    check(built.returncode == 0, f"build with the installed engine failed: {built.stderr}")
    if os.path.isfile(package):
        engine = open(args.engine, "rb").read()
        check(open(package, "rb").read().startswith(engine), "the package does not start with the installed engine")
    verified = run([packer, "verify", package])
    check(verified.returncode == 0, f"verify failed: {verified.stdout} {verified.stderr}")
    dest = os.path.join(work, "extracted")
    extracted = run([packer, "extract", package, "--list", "Common", "--dest", dest])
    check(extracted.returncode == 0, f"extract failed: {extracted.stderr}")
    source = open(os.path.join(fixture, "files", "Glimmora.exe"), "rb").read()
    copies = [os.path.join(folder, "Glimmora.exe") for folder, _, names in os.walk(dest) if "Glimmora.exe" in names]
    check(len(copies) == 1 and open(copies[0], "rb").read() == source, f"Glimmora.exe extracted as {copies}")

    ci_example(args.root, deb, project_file, work)

    if FAILURES:
        print(f"{len(FAILURES)} failure(s)")
        return 1
    print("the package installs a packer that builds, verifies and extracts with its own engine")
    return 0


def ci_example(repo, deb, project_file, work):
    """The CI example from a .deb to a signed package and its digest, with a
    throw-away key."""
    keys = os.path.join(work, "keys")
    os.makedirs(keys)
    made = run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem", "-out", "cert.pem",
                "-days", "1", "-subj", "/CN=Glimmora CI test"], cwd=keys)
    if not check(made.returncode == 0, f"no throw-away key: {made.stderr}"):
        return
    out = os.path.join(work, "dist", "GlimmoraSetup.exe")
    r = run([os.path.join(repo, "tools", "ci-example", "pack-and-sign.sh"), "--deb", deb, "--tools-root",
             os.path.join(work, "ci-root"), "--project", project_file, "--out", out,
             "--cert", os.path.join(keys, "cert.pem"), "--key", os.path.join(keys, "key.pem")])
    if not check(r.returncode == 0, f"pack-and-sign.sh failed: {r.stdout} {r.stderr}"):
        return
    digest = hashlib.sha256(open(out, "rb").read()).hexdigest()
    check(f"SHA-256 {digest}  {out}" in r.stdout.splitlines(), f"the digest line is wrong: {r.stdout}")
    signature = run(["osslsigncode", "extract-signature", "-in", out, "-out", os.path.join(work, "sig.der")])
    check(signature.returncode == 0, f"the published package carries no signature: {signature.stdout}")


if __name__ == "__main__":
    sys.exit(main())
