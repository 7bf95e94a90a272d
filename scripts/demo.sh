#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds the programs alone (the
# programs preset: optimised, no tests, no benchmarks), makes a sample Tallywick data
# folder under ./demo and runs the suite's programs on it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh
cmake --preset programs
cmake --build --preset programs
bin=$root/build/programs

demo=$root/demo
rm -rf "$demo"
mkdir -p "$demo"
echo "Sample folder: $demo"

# Each program's part of the demo follows.

# Lumifold: sample photos (drawn with vips) are converted into the folder's PICTURES and
# those named by a part code are attached to the price book's parts.
lumifold_demo() {
  local lumifold=$bin/src/lumifold/lumifold photos=$demo/photos work book
  work=$(mktemp -d)
  mkdir -p "$photos"
  book=$(cd "$demo" && ls -1 -- *.pb9 2>/dev/null | head -n 1 || true)
  if [ -z "$book" ]; then
    # A small price book of three parts: the part list and its detail records.
    book=SHOP.pb9
    { printf '%-128s' 3
      printf '%-10s%-15s%-50s%-25s%-5s%-23s' "" CHAIR1 "Oak chair" "" 1 ""
      printf '%-10s%-15s%-50s%-25s%-5s%-23s' "" TABLE7 "Pine table" "" 2 ""
      printf '%-10s%-15s%-50s%-25s%-5s%-23s' "" LAMP3 "Desk lamp" "" 3 ""
    } >"$demo/$book"
    { printf '%-227s' 3
      for stock in 12 4 9; do printf '%-56s%-6s%-165s' "" "$stock" ""; done
    } >"$demo/SHOP.2PB"
  fi
  # One photo for each of the first three parts whose code makes a plain file name, and
  # two that belong to no part.
  local names=() code
  while IFS=$'\t' read -r _ code _; do
    [[ $code =~ ^[A-Za-z0-9_-]+$ ]] && names+=("$code")
    [ ${#names[@]} -ge 3 ] && break
  done < <("$lumifold" --folder "$demo" --list-parts "$book")
  names+=("Shop front" "Counter")
  local i=1
  for name in "${names[@]}"; do
    vips sines "$work/r.v" 640 480 --hfreq $i --vfreq 1
    vips sines "$work/g.v" 640 480 --hfreq 1 --vfreq $((i + 1))
    vips sines "$work/b.v" 640 480 --hfreq $((i + 2)) --vfreq 2
    vips bandjoin "$work/r.v $work/g.v $work/b.v" "$work/rgb.v"
    vips linear "$work/rgb.v" "$photos/$name.jpg[Q=85]" 100 128 --uchar
    i=$((i + 1))
  done
  rm -rf "$work"
  printf '[Settings]\r\nSrcDir=%s\r\nKeepRatio=1\r\nResizeConvert=1\r\nPicSizeW=320\r\n' \
    "$photos" >"$demo/prismo.ini"

  echo "Lumifold: converting $photos into $demo/PICTURES"
  "$lumifold" --folder "$demo" --convert
  echo "Lumifold: attaching the photos named by part code to $book"
  "$lumifold" --folder "$demo" --attach-by-code "$book"
  echo "Lumifold's window on the same folder: $lumifold --folder $demo"
}
lumifold_demo
# Quillon: tallygen makes a sample Tallywick folder with a handheld's exchange folder,
# quillon --batch imports it, and tallydump shows what the import changed.
quillon_demo=$demo/quillon
"$bin/src/tools/tallygen" --seed 1 "$quillon_demo"
cp -r "$quillon_demo" "$demo/quillon-before"
echo "== Quillon: importing the handheld of user 1"
(cd "$quillon_demo/work" &&
  "$bin/src/quillon/quillon" --batch --user 1 --yes --invoice-book A --quote-book Q) ||
  echo "quillon ended with status $?"
show_change() {
  echo "-- $1 (lines starting < before the import, > after it)"
  diff <("$bin/src/tools/tallydump" "$demo/quillon-before/$1" 2>&1) \
       <("$bin/src/tools/tallydump" "$quillon_demo/$1" 2>&1) | head -40 || true
}
show_change data/actnam.ab1
show_change data/AINVTOP.IV1
show_change data/QINVTOP.IV1
show_change data/STOCK.2pb
show_change pda/user1/0INVTOP.IV1
show_change pda/user1/STOCK.2pb
for month in "$quillon_demo"/data/*.ab0; do
  [ -e "$month" ] && { echo "-- payments posted: ${month#"$quillon_demo"/}"; "$bin/src/tools/tallydump" "$month"; }
done

# Scrivo: attachments for a customer, added and listed through its command line; the
# window opens on the same document list.
scrivo_demo() {
  local scrivo=$bin/src/scrivo/scrivo data=$demo/scrivo
  mkdir -p "$data/incoming"
  printf 'Quote for twelve oak chairs\n' >"$data/incoming/Quote 2041.txt"
  printf 'Delivery note\n' >"$data/incoming/Delivery 17.txt"
  echo "== Scrivo: attaching documents and addresses to customer CUST1"
  (cd "$data" &&
    "$scrivo" CUST1 CUSTDOCS.FIL "Smith & Co" --add "incoming/Quote 2041.txt" --note "Sent 3 May" --copy &&
    "$scrivo" CUST1 CUSTDOCS.FIL "Smith & Co" --add "incoming/Delivery 17.txt" --move &&
    "$scrivo" CUST1 CUSTDOCS.FIL "Smith & Co" --add-link sales@example.com --note "Orders" &&
    "$scrivo" CUST1 CUSTDOCS.FIL "Smith & Co" --add-link https://example.com/catalogue --web &&
    "$scrivo" CUST2 CUSTDOCS.FIL "Jones Ltd" --add-link www.example.org --web &&
    "$scrivo" CUST1 CUSTDOCS.FIL "Smith & Co" --list &&
    "$scrivo" 0 CUSTDOCS.FIL "every customer" --list) || echo "scrivo ended with status $?"
  echo "Scrivo's window on the same list: (cd $data && $scrivo CUST1 CUSTDOCS.FIL 'Smith & Co')"
}
scrivo_demo
