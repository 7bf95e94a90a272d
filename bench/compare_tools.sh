#!/usr/bin/env bash
# Converts one picture set to 320-pixel-wide .bmp files with pzconvert (the prismo
# library), vipsthumbnail and ImageMagick's convert, side by side in one run, and prints
# the times and ratios.
#
#   bench/compare_tools.sh [WORK_FOLDER]
#
# The set: 32 JPEG photos of 2 to 12 megapixels (landscape and portrait),
# two each of PNG, GIF, TIFF and BMP; generated with libvips, photo-like (smooth shapes
# with fine grain). It is kept in WORK_FOLDER (default /tmp/prismo_compare) for reruns.
set -euo pipefail
cd "$(dirname "$0")/.."

work=${1:-/tmp/prismo_compare}
pictures=$work/pictures
mkdir -p "$pictures"

for tool in vips vipsthumbnail /usr/bin/convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool: apt-get install libvips-tools imagemagick" >&2; exit 1; }
done

cmake --preset release >/dev/null
cmake --build --preset release --target pzconvert >/dev/null
pzconvert=$PWD/build/release/src/prismo/pzconvert

# --- the picture set -------------------------------------------------------------------
make_photo() {  # make_photo WIDTH HEIGHT SEED OUT
  local w=$1 h=$2 seed=$3 out=$4 t=$work/tmp
  mkdir -p "$t"
  vips perlin "$t/a.v" "$w" "$h" --cell-size $((160 + seed % 7 * 40)) --seed "$seed"
  vips perlin "$t/b.v" "$w" "$h" --cell-size 96 --seed $((seed + 1))
  vips perlin "$t/c.v" "$w" "$h" --cell-size 40 --seed $((seed + 2))
  vips bandjoin "$t/a.v $t/b.v $t/c.v" "$t/abc.v"
  vips linear "$t/abc.v" "$t/lin.v" 110 128
  vips gaussnoise "$t/noise.v" "$w" "$h" --sigma 6 --mean 0
  vips add "$t/lin.v" "$t/noise.v" "$t/sum.v"
  vips cast "$t/sum.v" "$t/u8.v" uchar
  vips copy "$t/u8.v" "$out" --interpretation srgb
  rm -f "$t"/*.v
}

if [ ! -f "$pictures/.complete" ]; then
  echo "making the picture set in $pictures ..."
  rm -f "$pictures"/*
  sizes=(1632x1224 2048x1536 2592x1944 3264x2448 4000x3000 3000x4000 2448x3264 3840x2160)
  for i in $(seq 1 32); do
    size=${sizes[$((i % ${#sizes[@]}))]}
    make_photo "${size%x*}" "${size#*x}" "$i" "$pictures/photo$(printf %02d "$i").jpg[Q=88]"
  done
  make_photo 1024 768 101 "$pictures/web1.png"
  make_photo 1920 1080 102 "$pictures/web2.png"
  make_photo 800 600 103 "$pictures/anim1.gif"
  make_photo 1200 900 104 "$pictures/anim2.gif"
  make_photo 2480 3508 105 "$pictures/scan1.tif"
  make_photo 1700 2338 106 "$pictures/scan2.tif[compression=lzw]"
  make_photo 1024 768 107 "$work/old1.png"
  make_photo 640 480 108 "$work/old2.png"
  /usr/bin/convert "$work/old1.png" BMP3:"$pictures/old1.bmp"
  /usr/bin/convert "$work/old2.png" BMP3:"$pictures/old2.bmp"
  touch "$pictures/.complete"
fi
mapfile -t files < <(find "$pictures" -maxdepth 1 -type f ! -name '.*' | sort)
count=${#files[@]}
megapixels=$(for f in "${files[@]}"; do vipsheader -f width "$f"; vipsheader -f height "$f"; done |
  paste - - | awk '{s += $1 * $2} END {printf "%.0f", s / 1e6}')
echo "$count pictures, $megapixels megapixels in all, on $(nproc) cores"

# --- the runs --------------------------------------------------------------------------
# Each tool runs $rounds times, the tools taking turns, so that load from other programs
# on the machine hits them alike; the fastest round of each counts. CPU seconds (user +
# system) are the work done, whatever else the machine runs meanwhile.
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
    if [ -z "${wall[$tool]:-}" ] || [ "$(echo "$e < ${wall[$tool]}" | bc)" -eq 1 ]; then
      wall[$tool]=$e
      cpu[$tool]=$(echo "$u + $s" | bc)
    fi
  done
done

printf '%-26s %9s %14s %9s\n' tool "wall s" "ms per picture" "CPU s"
for tool in "${tools[@]}"; do
  printf '%-26s %9.2f %14.1f %9.2f\n' "$tool" "${wall[$tool]}" "$(echo "${wall[$tool]} * 1000 / $count" | bc -l)" "${cpu[$tool]}"
done
ratio() { echo "$1 / $2" | bc -l | xargs printf '%.2f'; }
echo
echo "ratios, wall time and CPU time (above 1: pzconvert is faster)"
for pair in "vipsthumbnail pzconvert" "vipsthumbnail_all_cores pzconvert" "imagemagick_convert pzconvert" \
  "vipsthumbnail pzconvert_one_at_a_time"; do
  read -r other ours <<<"$pair"
  printf '  %-24s / %-24s wall %5s   CPU %5s\n' "$other" "$ours" \
    "$(ratio "${wall[$other]}" "${wall[$ours]}")" "$(ratio "${cpu[$other]}" "${cpu[$ours]}")"
done
echo "goals: vipsthumbnail / pzconvert at least 1, imagemagick_convert / pzconvert at least 4"
echo "load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
