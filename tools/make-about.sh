#!/bin/sh
# Builds resources/images/about.png, the picture of the About panel.
#
# 350 x 675, per-pixel alpha: a rounded night-blue panel with the planet,
# the name, a tag line, a few hints and the copyright lines.  The band
# y = 250 .. 289 (full width) is left empty on purpose: the program draws
# "version X.Y.Z" centred in it.
#
# Needs ImageMagick (convert) and fonts-dejavu-core.  Run from anywhere:
#   tools/make-about.sh            (set CONVERT=/path/to/convert to pick one)
set -eu

. "$(dirname "$0")/image-common.sh"
out="$root/resources/images/about.png"

W=350
H=675

# Panel geometry: leave a few pixels around it for the shadow.
x0=6; y0=4; x1=343; y1=666; r=26

# Shape mask and a soft shadow under it.
$C -size ${W}x${H} xc:black -fill white \
   -draw "roundrectangle $x0,$y0 $x1,$y1 $r,$r" "$tmp/mask.png"
$C -size ${W}x${H} xc:none -fill "rgba(0,0,0,0.55)" \
   -draw "roundrectangle $((x0+1)),$((y0+4)) $((x1-1)),$((y1+5)) $r,$r" \
   -channel A -blur 0x4 +channel "$tmp/shadow.png"

# Background: deep blue fading to near black, a glow behind the planet,
# and a sprinkle of stars above the version band.
$C -size ${W}x${H} gradient:"#1f3158"-"#0a0f1c" "$tmp/bg.png"
$C -size 300x300 radial-gradient:"rgba(90,150,230,0.55)"-"rgba(90,150,230,0)" \
   "$tmp/glow.png"
$C -seed 4242 -size ${W}x240 xc:black +noise Random -channel G -separate +channel \
   -threshold 99.3% -morphology Dilate Disk:0.5 -blur 0x0.5 \
   \( -size ${W}x240 gradient:white-black \) -compose Multiply -composite \
   "$tmp/stars.png"
$C "$tmp/bg.png" \
   \( "$tmp/stars.png" -background black -extent ${W}x${H} \) -compose Screen -composite \
   "$tmp/glow.png" -geometry +25-30 -compose Over -composite \
   "$tmp/bg2.png"

# The planet, 178 px across.
$C "$planet" -filter Lanczos -resize 178x178 "$tmp/planet.png"

# Hint rows: a key chip on the left, what it does on the right.
chip() { # chip Y LABEL WIDTH
  printf 'roundrectangle 44,%d %d,%d 6,6 ' "$1" $((44 + $3)) $(($1 + 22))
}
hints="$tmp/hints.png"
$C -size ${W}x${H} xc:none \
   -fill "rgba(255,255,255,0.10)" -stroke "rgba(160,200,255,0.35)" -strokewidth 1 \
   -draw "$(chip 396 x 118) $(chip 428 x 118) $(chip 460 x 118) $(chip 492 x 118)" \
   -stroke none -fill "#dbe6f5" -font "$monob" -pointsize 12 \
   -annotate +55+412 "Ctrl + wheel" \
   -annotate +55+444 "Left drag" \
   -annotate +55+476 "Right click" \
   -annotate +55+508 "Double-click" \
   -fill "#b9c7db" -font "$sans" -pointsize 13 \
   -annotate +176+412 "resize" \
   -annotate +176+444 "move it around" \
   -annotate +176+476 "menu and settings" \
   -annotate +176+508 "run your command" \
   "$hints"

$C "$tmp/bg2.png" \
   "$tmp/planet.png" -geometry +86+24 -compose Over -composite \
   -font "$bold" -pointsize 40 -kerning 1 -fill "#f3f6fb" -gravity North \
   -annotate +0+196 "Orrelis" \
   -kerning 0 -font "$sans" -pointsize 15 -fill "#9cc4f0" \
   -annotate +0+300 "A planet for your desktop" \
   -gravity NorthWest \
   -fill none -stroke "rgba(156,196,240,0.30)" -strokewidth 1 \
   -draw "line 60,344 290,344" -stroke none \
   -font "$sans" -pointsize 12 -fill "#c2cde0" -gravity North \
   -annotate +0+358 "Your own small world, always in view." \
   -gravity NorthWest \
   "$hints" -compose Over -composite \
   -fill none -stroke "rgba(156,196,240,0.30)" -strokewidth 1 \
   -draw "line 60,548 290,548" -stroke none \
   -gravity North -font "$sans" -pointsize 12 -fill "#aebad0" \
   -annotate +0+560 "Hidden it for a while? In a terminal:" \
   -font "$monob" -pointsize 12 -fill "#dbe6f5" \
   -annotate +0+579 "orrelis unhide" \
   -font "$sans" -pointsize 12 -fill "#8b98b0" \
   -annotate +0+616 "© 2026 the Orrelis developers" \
   -pointsize 11 -fill "#6f7c95" \
   -annotate +0+636 "Released under the MIT licence" \
   -gravity NorthWest \
   "$tmp/panel.png"

# Cut the panel to its rounded shape, add a hairline edge, put it on the shadow.
$C "$tmp/panel.png" "$tmp/mask.png" -alpha off -compose CopyOpacity -composite "$tmp/cut.png"
$C "$tmp/shadow.png" "$tmp/cut.png" -compose Over -composite \
   -fill none -stroke "rgba(170,205,255,0.22)" -strokewidth 1 \
   -draw "roundrectangle $x0.5,$y0.5 $((x1-1)).5,$((y1-1)).5 $r,$r" \
   -strip -define png:exclude-chunks=date,time -define png:color-type=6 \
   "PNG32:$out"

echo "wrote $out"
