#!/usr/bin/env bash
# tools/deb/make_deb.sh OUT_DIR PACKER ENGINE VERSION
#
# Writes OUT_DIR/glimmora-tools_VERSION_ARCH.deb: the packer as
# /usr/bin/glimmora-pack, the setup program as its default engine
# (/usr/share/glimmora/GlimmoraInstall.exe, found relative to the packer, so
# an unpacked copy of the package works from any root), a man page made from
# the packer's own --help text, bash completion, and the copyright file.
# Depends is what dpkg-shlibdeps finds the packer linked against.
set -euo pipefail

[ $# -eq 4 ] || { echo "usage: tools/deb/make_deb.sh OUT_DIR PACKER ENGINE VERSION" >&2; exit 2; }
out=$1 packer=$2 engine=$3 version=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for tool in dpkg-deb dpkg-shlibdeps help2man; do
  command -v "$tool" >/dev/null || { echo "make_deb: $tool is missing (./run deps installs it)" >&2; exit 1; }
done
[ -x "$packer" ] || { echo "make_deb: $packer is not a program" >&2; exit 1; }
[ -f "$engine" ] || { echo "make_deb: $engine does not exist" >&2; exit 1; }

arch=$(dpkg --print-architecture)
stage=$(mktemp -d "${TMPDIR:-/tmp}/glimmora-deb.XXXXXX")
trap 'rm -rf "$stage"' EXIT
root=$stage/root
install -d "$root/DEBIAN" "$root/usr/bin" "$root/usr/share/glimmora" "$root/usr/share/man/man1" \
  "$root/usr/share/bash-completion/completions" "$root/usr/share/doc/glimmora-tools"
install -m 0755 --strip "$packer" "$root/usr/bin/glimmora-pack"
install -m 0644 "$engine" "$root/usr/share/glimmora/GlimmoraInstall.exe"
install -m 0644 "$here/glimmora-pack.bash-completion" "$root/usr/share/bash-completion/completions/glimmora-pack"
install -m 0644 "$here/copyright" "$root/usr/share/doc/glimmora-tools/copyright"

# The man page is the --help text, laid out by help2man: one text for both.
help2man --no-info --version-string="$version" --section=1 \
  --name="build, inspect, verify and unpack Glimmora setup packages" \
  --output="$stage/glimmora-pack.1" "$root/usr/bin/glimmora-pack"
gzip -9n <"$stage/glimmora-pack.1" >"$root/usr/share/man/man1/glimmora-pack.1.gz"
chmod 0644 "$root/usr/share/man/man1/glimmora-pack.1.gz"

# dpkg-shlibdeps wants a source package around the binary it looks at.
mkdir -p "$stage/src/debian"
printf 'Source: glimmora-tools\n\nPackage: glimmora-tools\nArchitecture: any\n' >"$stage/src/debian/control"
depends=$(cd "$stage/src" && dpkg-shlibdeps -O "$root/usr/bin/glimmora-pack" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')

size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<CONTROL
Package: glimmora-tools
Version: $version
Architecture: $arch
Maintainer: Tavrin release team <builds@tavrin.example>
Installed-Size: $size
Depends: $depends
Section: devel
Priority: optional
Homepage: https://glimmora.example/
Description: build Glimmora setup packages on Linux
 glimmora-pack turns a JSON project and a folder of files into a Glimmora
 setup program: the Windows setup engine with its payload behind it. It also
 lists, verifies and unpacks packages. The setup engine it uses by default
 comes with this package.
CONTROL

mkdir -p "$out"
deb=$out/glimmora-tools_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
