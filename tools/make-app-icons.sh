#!/bin/sh
# Builds the program's launcher icon in the hicolor theme from the planet
# picture: data/icons/hicolor/<N>x<N>/apps/org.example.orrelis.Orrelis.png
# for the sizes a desktop asks for. The planet is centred on a transparent
# square with a small margin, so it does not touch the icon's edges.
#
# Needs ImageMagick (convert). Run from anywhere:
#   tools/make-app-icons.sh        (set CONVERT=/path/to/convert to pick one)
set -eu

. "$(dirname "$0")/image-common.sh"
id=org.example.orrelis.Orrelis

# Trim the transparent border once, then give it a 4 % margin on each side.
$C "$planet" -trim +repage -background none -gravity center \
   -resize 1104x1104 -extent 1200x1200 "$tmp/square.png"

for n in 16 22 24 32 48 64 128 256 512; do
    dir="$root/data/icons/hicolor/${n}x${n}/apps"
    mkdir -p "$dir"
    $C "$tmp/square.png" -filter Lanczos -resize ${n}x${n} -strip \
       -define png:exclude-chunks=date,time "$dir/$id.png"
done
echo "icons written to $root/data/icons/hicolor"
