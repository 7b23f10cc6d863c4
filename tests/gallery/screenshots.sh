#!/bin/bash
# screenshots.sh WIN32_TREE OUT: a picture of every dialog of the setup
# program in every language at 96, 120 and 144 dots per inch, taken by the
# layout checker (which also prints what it finds wrong), into
# OUT/<dpi>/<Key>/<dialog>.png, and per resolution an overview,
# OUT/<dpi>/overview.png: the wizard's five pages side by side, one row per
# language.
#
# The virtual screen is larger than the tests' 1024 x 768: at 144 dots per
# inch the wizard is 789 pixels tall. The prefixes are the layout tests'
# (WIN32_TREE/layout), made on first use.
set -eu
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tree=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
exe=$tree/tests/layout_check.exe
[ -f "$exe" ] || { echo "screenshots.sh: $exe is not built" >&2; exit 1; }

# A screen of its own; -displayfd: Xvfb writes its number once it is ready.
display_file=$out/xvfb.display
numfile=$(mktemp)
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp </dev/null >"$out/xvfb.log" 2>&1 3>"$numfile" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$numfile"' EXIT
for _ in $(seq 200); do
  [ -s "$numfile" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$out/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$numfile" ] || { echo "screenshots.sh: Xvfb did not start" >&2; exit 1; }
printf ':%s\n%s\n' "$(head -n 1 "$numfile")" "$xvfb" >"$display_file"

for dpi in 96 120 144; do
  rm -rf "${out:?}/$dpi"
  GLIMMORA_DISPLAY_FILE=$display_file GLIMMORA_NO_DEBUG_OUTPUT=1 \
    python3 "$root/tests/e2e/layout_e2e.py" --root "$root" --exe "$exe" --build "$tree" --dpi "$dpi" \
      --work "$tree/layout" --shots "$out/$dpi" | tail -n 1 || true
  python3 "$root/tests/gallery/contact_sheet.py" --shots "$out/$dpi" -o "$out/$dpi/overview.png" >/dev/null
  echo "$out/$dpi/overview.png"
done
