#!/usr/bin/env bash
# Makes the Windows icons (share/icons/tallywick-NAME.ico) of the window programs from
# their desktop icons (share/icons/tallywick-NAME.svg), at the sizes Explorer, the task
# bar and the title bar ask for. Run it after changing an .svg and commit both: the build
# takes the .ico as it is. Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -euo pipefail
cd "$(dirname "$0")/../share/icons"
sizes=(16 24 32 48 256)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for svg in tallywick-*.svg; do
  name=${svg%.svg}
  pngs=()
  for size in "${sizes[@]}"; do
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$work/$name-$size.png"
    pngs+=("$work/$name-$size.png")
  done
  # The 256-pixel image is kept as PNG inside the icon, as Windows does since Vista.
  icotool -c -o "$name.ico" "${pngs[@]:0:4}" -r "${pngs[4]}"
done
