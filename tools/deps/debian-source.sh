#!/usr/bin/env bash
# debian-source.sh PACKAGE VERSION DIR
#
# Unpacks Debian's own source of PACKAGE at VERSION into DIR/PACKAGE-VERSION
# (Debian's patches applied), once: a later call with the unpacked tree in
# place does nothing. For libraries Debian builds for Linux but not for
# MinGW, so that the Windows build compiles exactly the code the host links.
#
# The system's apt configuration is left alone: the source index and the
# downloads live in DIR/.apt, given to apt-get with -o options only. apt
# checks the index against the archive's signed release file and the files
# against the index; the upstream tarball is checked again here against the
# SHA-256 its .dsc names, so a stale or tampered download in DIR/.apt is
# never unpacked.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 PACKAGE VERSION DIR" >&2
  exit 2
fi
package=$1 version=$2 dir=$3
upstream=${version#*:}         # no epoch
upstream=${upstream%-*}        # no Debian revision
tree=$dir/$package-$upstream
stamp=$tree/.glimmora-source   # written last: the tree is complete

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$package $version" ]; then
  exit 0
fi

fail() {
  echo "debian-source: $package $version: $*" >&2
  exit 1
}

apt_dir=$(mkdir -p "$dir/.apt" && cd "$dir/.apt" && pwd)
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/download"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
cat > "$apt_dir/sources/src.sources" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt_options=(
  -o Dir::Etc::sourcelist=/dev/null
  -o Dir::Etc::sourceparts="$apt_dir/sources"
  -o Dir::State::lists="$apt_dir/lists"
  -o Dir::Cache="$apt_dir/cache"
)

(
  cd "$apt_dir/download"
  if ! ls "${package}_${upstream}"*.dsc > /dev/null 2>&1; then
    apt-get -q "${apt_options[@]}" update > "$apt_dir/update.log" 2>&1 ||
      fail "the source index could not be fetched (see $apt_dir/update.log)"
    apt-get -q "${apt_options[@]}" source --download-only "$package=$version" > "$apt_dir/source.log" 2>&1 ||
      fail "the source package could not be fetched (see $apt_dir/source.log)"
  fi
)

dsc=$apt_dir/download/${package}_${version#*:}.dsc
[ -f "$dsc" ] || fail "no $dsc after the download"

# Every file the .dsc lists must match the SHA-256 it states.
checked=0
while read -r sum size name; do
  [ -n "$name" ] || continue
  file=$apt_dir/download/$name
  [ -f "$file" ] || fail "$name is missing"
  [ "$(stat -c %s "$file")" = "$size" ] || fail "$name is not $size bytes long"
  echo "$sum  $file" | sha256sum --quiet -c - > /dev/null 2>&1 || fail "$name does not have the SHA-256 its .dsc states"
  checked=$((checked + 1))
done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc")
[ "$checked" -gt 0 ] || fail "$dsc lists no SHA-256 checksums"

# dpkg-source unpacks the upstream tarball and applies Debian's patches
# (its signature check is apt's, done above). It leaves a copy of the
# tarball beside what it unpacks, so it unpacks into the download area.
rm -rf "$tree" "$apt_dir/unpack"
mkdir -p "$apt_dir/unpack"
dpkg-source --no-check -x "$dsc" "$apt_dir/unpack/tree" > "$apt_dir/unpack.log" 2>&1 ||
  fail "the source could not be unpacked (see $apt_dir/unpack.log)"
mv "$apt_dir/unpack/tree" "$tree"
rm -rf "$apt_dir/unpack"
echo "$package $version" > "$stamp"
echo "debian-source: $package $version unpacked into $tree"
