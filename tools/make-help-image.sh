#!/bin/sh
# Builds resources/images/help.png, the one-page quick help (681 x 520, opaque),
# and help/planet.png, the small planet on the start page of the HTML help.
#
# Needs ImageMagick (convert) and fonts-dejavu-core.  Run from anywhere:
#   tools/make-help-image.sh       (set CONVERT=/path/to/convert to pick one)
set -eu

. "$(dirname "$0")/image-common.sh"
out="$root/resources/images/help.png"

W=681
H=520

ink="#263042"      # body text
soft="#5b6679"     # secondary text
head="#1f3158"     # headings
accent="#3f78c6"

# Header: a night-blue strip with the planet and the title.
$C -size ${W}x84 gradient:"#22365f"-"#121c33" -rotate 0 "$tmp/headbg.png"
$C "$planet" -filter Lanczos -resize 66x66 "$tmp/planet.png"

# Key chips for the left column: chip X Y WIDTH
chip() {
  printf 'roundrectangle %d,%d %d,%d 6,6 ' "$1" "$2" $(($1 + $3)) $(($2 + 24))
}

$C -size ${W}x${H} xc:"#f4f6fa" \
   "$tmp/headbg.png" -geometry +0+0 -compose Over -composite \
   "$tmp/planet.png" -geometry +18+9 -compose Over -composite \
   -font "$bold" -pointsize 26 -fill "#f3f6fb" -annotate +98+44 "Orrelis Help" \
   -font "$sans" -pointsize 13 -fill "#9cc4f0" \
   -annotate +99+68 "A planet for your desktop: what it does and how to use it" \
   \
   -font "$sans" -pointsize 13 -fill "$ink" \
   -annotate +24+112 "Orrelis shows a picture of a planet right on your desktop, in its own window" \
   -annotate +24+130 "without borders. Size it, place it and leave it there." \
   \
   -font "$bold" -pointsize 15 -fill "$head" -annotate +24+164 "On the planet" \
   -fill none -stroke "$accent" -strokewidth 2 -draw "line 24,172 120,172" -stroke none \
   -fill "#e3eaf5" -stroke "#9db5d8" -strokewidth 1 \
   -draw "$(chip 24 184 150) $(chip 24 216 150) $(chip 24 248 150) $(chip 24 280 150) $(chip 24 312 150)" \
   -stroke none -font "$monob" -pointsize 12 -fill "$head" \
   -annotate +34+201 "Ctrl + wheel" \
   -annotate +34+233 "Left drag" \
   -annotate +34+265 "Right-click" \
   -annotate +34+297 "Double-click" \
   -annotate +34+329 "Shift+double-click" \
   -font "$sans" -pointsize 13 -fill "$ink" \
   -annotate +186+201 "make it bigger or smaller" \
   -annotate +186+233 "move it anywhere" \
   -annotate +186+265 "open the menu" \
   -annotate +186+297 "run your command" \
   -annotate +186+329 "open your file" \
   \
   -font "$bold" -pointsize 15 -fill "$head" -annotate +372+164 "In the right-click menu" \
   -fill none -stroke "$accent" -strokewidth 2 -draw "line 372,172 468,172" -stroke none \
   -font "$bold" -pointsize 13 -fill "$ink" \
   -annotate +372+193 "Lock" \
   -annotate +372+226 "Hide for a while" \
   -annotate +372+259 "Reload  (F5)" \
   -annotate +372+292 "Preferences" \
   -annotate +372+325 "Close" \
   -font "$sans" -pointsize 12 -fill "$soft" \
   -annotate +372+208 "keeps it from being moved or resized" \
   -annotate +372+241 "it steps aside and comes back by itself" \
   -annotate +372+274 "reads your settings and the picture again" \
   -annotate +372+307 "opacity, window level, your command and file" \
   -annotate +372+340 "ends Orrelis" \
   \
   -fill "#ffffff" -stroke "#d5dce8" -strokewidth 1 \
   -draw "roundrectangle 24,356 330,470 10,10" \
   -draw "roundrectangle 352,356 657,470 10,10" \
   -stroke none \
   -font "$bold" -pointsize 14 -fill "$head" -annotate +40+382 "Hidden it? Bring it back" \
   -font "$sans" -pointsize 12 -fill "$ink" \
   -annotate +40+402 "From a terminal, run:" \
   -fill "#1a2233" -draw "roundrectangle 40,414 314,452 6,6" \
   -font "$mono" -pointsize 14 -fill "#7fd39a" -annotate +52+438 "\$" \
   -fill "#e8eef7" -annotate +66+438 "orrelis unhide" \
   \
   -font "$bold" -pointsize 14 -fill "$head" -annotate +368+382 "Your settings" \
   -font "$sans" -pointsize 12 -fill "$ink" \
   -annotate +368+402 "Everything you choose is kept in" \
   -fill "#eef2f8" -draw "roundrectangle 368,412 641,436 5,5" \
   -font "$mono" -pointsize 12 -fill "$head" -annotate +378+429 "~/.config/Orrelis/settings.ini" \
   -font "$sans" -pointsize 12 -fill "$soft" \
   -annotate +368+456 "and read again when you reload (F5)." \
   \
   -fill none -stroke "#d5dce8" -strokewidth 1 -draw "line 24,488 657,488" -stroke none \
   -font "$sans" -pointsize 11 -fill "#7a8599" -gravity North \
   -annotate +0+497 "Orrelis  ·  © 2026 the Orrelis developers  ·  Released under the MIT licence" \
   -gravity NorthWest \
   -alpha off -strip -define png:exclude-chunks=date,time \
   "PNG24:$out"

echo "wrote $out"

$C "$planet" -filter Lanczos -resize 96x96 -strip -define png:exclude-chunks=date,time \
   "PNG32:$root/help/planet.png"
echo "wrote $root/help/planet.png"
