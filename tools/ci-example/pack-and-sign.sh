#!/usr/bin/env bash
# A release job's packing step, for any CI that runs shell on Debian or
# Ubuntu (a workflow calls it as one step):
#
#   tools/ci-example/pack-and-sign.sh --deb glimmora-tools_3.5.0_amd64.deb \
#       --project release/glimmora.json --out dist/GlimmoraSetup.exe \
#       --cert "$SIGNING_CERT_FILE" --key "$SIGNING_KEY_FILE"
#
# 1. installs the tools from the .deb (apt-get, so their dependencies come
#    along), or, with --tools-root DIR, unpacks it into DIR and runs it from
#    there (no root rights needed);
# 2. builds the setup program from the project (the installed engine unless
#    the project names one);
# 3. verifies the package;
# 4. signs it with osslsigncode when a certificate and key are given (the
#    signature goes after the package, where the setup program still finds
#    its payload), and verifies again;
# 5. prints "SHA-256 <digest>  <file>" of what is published.
# Any failure stops the job with a non-zero exit.
set -euo pipefail

usage() {
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

deb= project= out= cert= key= tools_root=
while [ $# -gt 0 ]; do
  case $1 in
    --deb) deb=$2; shift 2 ;;
    --project) project=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --cert) cert=$2; shift 2 ;;
    --key) key=$2; shift 2 ;;
    --tools-root) tools_root=$2; shift 2 ;;
    *) usage ;;
  esac
done
[ -n "$project" ] && [ -n "$out" ] || usage
if [ -n "$cert$key" ] && { [ -z "$cert" ] || [ -z "$key" ]; }; then
  echo "pack-and-sign: --cert and --key go together" >&2
  exit 2
fi

step() { echo "== $*"; }

pack=glimmora-pack
if [ -n "$deb" ]; then
  if [ -n "$tools_root" ]; then
    step "unpacking $deb into $tools_root"
    dpkg -x "$deb" "$tools_root"
    pack=$tools_root/usr/bin/glimmora-pack
  else
    step "installing $deb"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$(realpath "$deb")" >/dev/null
  fi
fi
command -v "$pack" >/dev/null || { echo "pack-and-sign: no glimmora-pack (give --deb)" >&2; exit 1; }

mkdir -p "$(dirname "$out")"
step "building $out"
"$pack" build "$project" -o "$out"
step "verifying $out"
"$pack" verify "$out"

if [ -n "$cert" ]; then
  command -v osslsigncode >/dev/null || { echo "pack-and-sign: osslsigncode is missing" >&2; exit 1; }
  step "signing $out"
  signed=$out.signed
  osslsigncode sign -certs "$cert" -key "$key" -h sha256 -in "$out" -out "$signed" >/dev/null
  mv "$signed" "$out"
  step "verifying the signed $out"
  "$pack" verify "$out"
fi

echo "SHA-256 $(sha256sum "$out" | cut -d' ' -f1)  $out"
