#!/usr/bin/env bash
# Converts one picture set to 320-pixel-wide .bmp files with pzconvert (the prismo
# library), vipsthumbnail and ImageMagick's convert, side by side in one run, and prints
# wall and CPU times and the ratios; then prismo_set_bench compares prismo with
# libjpeg-turbo's own decoding of the set's JPEGs at the same DCT scale.
#
#   bench/compare_tools.sh [WORK_FOLDER]
#
# The set: 41 real photos from Debian's wallpaper packages and formats derived from them
# (JPEG baseline, progressive and CMYK, PNG with and without alpha, GIF, TIFF, BMP),
# built once by make-picture-set.sh (PICTURE_SET_BUILDER, by default the one in the
# shared folder beside the repository; it installs the wallpaper packages) into
# PICTURE_SET_CACHE (default /var/tmp/tw-picture-set), outside the repository, and
# reused from there. The outputs go to WORK_FOLDER (default /tmp/prismo_compare).
set -euo pipefail
cd "$(dirname "$0")/.."

work=${1:-/tmp/prismo_compare}
cache=${PICTURE_SET_CACHE:-/var/tmp/tw-picture-set}
builder=${PICTURE_SET_BUILDER:-$PWD/../shared/bench/make-picture-set.sh}
pictures=$cache/set
mkdir -p "$work"

for tool in vipsthumbnail /usr/bin/convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install libvips-tools imagemagick" >&2; exit 1; }
done

if [ ! -f "$cache/set.INDEX.txt" ]; then
  [ -x "$builder" ] || { echo "no picture set in $cache and no builder at $builder" >&2; exit 1; }
  echo "making the picture set in $cache ..."
  "$builder" "$cache"
fi

cmake --preset release >/dev/null
cmake --build --preset release --target pzconvert prismo_set_bench >/dev/null
pzconvert=$PWD/build/release/src/prismo/pzconvert
set_bench=$PWD/build/release/bench/prismo_set_bench

mapfile -t files < <(find "$pictures" -maxdepth 1 -type f ! -name '.*' | sort)
count=${#files[@]}
megapixels=$(for f in "${files[@]}"; do vipsheader -f width "$f"; vipsheader -f height "$f"; done |
  paste - - | awk '{s += $1 * $2} END {printf "%.0f", s / 1e6}')
echo "$count pictures, $megapixels megapixels in all, on $(nproc) cores"

# --- the runs --------------------------------------------------------------------------
# Each tool runs $rounds times, the tools taking turns, so that load from other programs
# on the machine hits them alike; the fastest round of each counts, for wall and for CPU
# seconds (user + system: the work done, whatever else the machine runs meanwhile).
rounds=${ROUNDS:-3}
tools=(pzconvert pzconvert_one_at_a_time vipsthumbnail vipsthumbnail_all_cores imagemagick_convert)
declare -A wall cpu

pzconvert() { "$pzconvert" --width 320 --height -2 --out "$OUT" "${files[@]}"; }
pzconvert_one_at_a_time() { "$pzconvert" --width 320 --height -2 --jobs 1 --out "$OUT" "${files[@]}"; }
vipsthumbnail() { command vipsthumbnail --size 320x -o "$OUT/%s.bmp" "${files[@]}"; }
vipsthumbnail_all_cores() {
  printf '%s\0' "${files[@]}" | xargs -0 -n 4 -P "$(nproc)" vipsthumbnail --size 320x -o "$OUT/%s.bmp"
}
imagemagick_convert() {
  for f in "${files[@]}"; do
    local name=${f##*/}
    /usr/bin/convert "$f[0]" -resize 320x "$OUT/${name%.*}.bmp"
  done
}

for round in $(seq 1 "$rounds"); do
  for tool in "${tools[@]}"; do
    out=$work/out/$tool
    rm -rf "$out" && mkdir -p "$out"
    OUT=$out /usr/bin/time -f '%e %U %S' -o "$work/time" bash -c "$(declare -p files pzconvert); $(declare -f "$tool"); $tool" \
      >/dev/null 2>"$work/$tool.err" || { echo "$tool failed:" >&2; cat "$work/$tool.err" >&2; exit 1; }
    made=$(find "$out" -type f -name '*.bmp' | wc -l)
    [ "$made" -eq "$count" ] || { echo "$tool made $made of $count pictures" >&2; exit 1; }
    read -r e u s <"$work/time"
    c=$(echo "$u + $s" | bc)
    if [ -z "${wall[$tool]:-}" ] || [ "$(echo "$e < ${wall[$tool]}" | bc)" -eq 1 ]; then wall[$tool]=$e; fi
    if [ -z "${cpu[$tool]:-}" ] || [ "$(echo "$c < ${cpu[$tool]}" | bc)" -eq 1 ]; then cpu[$tool]=$c; fi
  done
done

printf '%-26s %9s %14s %9s\n' tool "wall s" "ms per picture" "CPU s"
for tool in "${tools[@]}"; do
  printf '%-26s %9.2f %14.1f %9.2f\n' "$tool" "${wall[$tool]}" "$(echo "${wall[$tool]} * 1000 / $count" | bc -l)" "${cpu[$tool]}"
done
ratio() { echo "$1 / $2" | bc -l | xargs printf '%.2f'; }
echo
echo "ratios, wall time and CPU time (user + system)"
for pair in "pzconvert vipsthumbnail_all_cores 0.8 at most" "imagemagick_convert pzconvert 5 at least" \
  "pzconvert vipsthumbnail -" "pzconvert_one_at_a_time vipsthumbnail -"; do
  read -r first second goal bound <<<"$pair"
  printf '  %-24s / %-24s wall %5s   CPU %5s' "$first" "$second" \
    "$(ratio "${wall[$first]}" "${wall[$second]}")" "$(ratio "${cpu[$first]}" "${cpu[$second]}")"
  [ "$goal" = "-" ] && echo || echo "   (goal: $goal $bound)"
done
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

echo
echo "prismo per JPEG against libjpeg-turbo's decode at the same DCT scale (goal: 1.15 at most)"
"$set_bench" "$pictures" --benchmark_repetitions="$rounds" --benchmark_report_aggregates_only=true |
  grep -E '^ratio|^peak'
