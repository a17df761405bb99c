#!/bin/sh
# Builds the tab icons of the preferences window into resources/images/:
#
#   <tab>-icon-<scheme>-<size>.jpg          size 600, 730, 834, 940, 1010,
#                                           1200, 2010
#   <tab>-icon-<scheme>-<size>-clicked.jpg  the pressed look, size 600, 1200
#
# for <tab> in config, general, position, font, development, sounds, windows,
# about and <scheme> in dark, light: 144 files.  The size number is the side
# in twips at 15 twips to the pixel; the picture is round(size / 15) pixels
# square (40, 49, 56, 63, 67, 80, 134).  The window picks the file by the
# device pixels it draws an icon on: 80 and 134 are the 40 and 67 px icons
# on a screen scaled to 200 %, and so is the pressed look at 80 px.
#
# Each pictogram is drawn once as a 512 px master with a transparent
# background and scaled down (Lanczos) onto the scheme's face colour, which
# the window paints around the buttons: dark 212,208,199 and light
# 240,240,240.  One visual language throughout: a slate outline of one
# stroke weight with round ends, a white fill inside closed shapes, and one
# blue accent part per icon.  The pressed picture sits on a darker inset
# pad, one pixel down and right, slightly smaller and darker.
#
# JPEG: quality 92, 4:4:4 chroma (thin lines stay clean), no metadata, so
# every run writes the same bytes.
#
# Needs ImageMagick (convert).  Run from anywhere:
#   tools/make-tab-icons.sh        (set CONVERT=/path/to/convert to pick one)
set -eu

. "$(dirname "$0")/image-common.sh"
out="$root/resources/images"

M=512        # master side
S=36         # stroke weight on the master (about 2.8 px at 40 px)
TABS="config general position font development sounds windows about"
SIZES="600 730 834 940 1010 1200 2010"
PRESSED="600 1200"

# Scheme colours: face (background), ink (outlines), accent, paper (fills),
# and the pressed pad with its inset shadow and highlight.
scheme() {
  case $1 in
    dark)
      face="rgb(212,208,199)"; ink="#223047"; accent="#1d62c4"; paper="#fdfcf9"
      pad="rgb(190,186,177)"; shade="rgb(128,124,117)"; light="rgb(236,234,229)" ;;
    light)
      face="rgb(240,240,240)"; ink="#2a3950"; accent="#2470d8"; paper="#ffffff"
      pad="rgb(218,218,218)"; shade="rgb(150,150,150)"; light="rgb(255,255,255)" ;;
  esac
}

# The outline of a gear with 8 teeth around (256,256) as MVG points.
gear_points() {
  awk 'BEGIN {
    pi = atan2(0, -1); R = 196; r = 150
    for (i = 0; i < 8; i++) {
      a = i * 45
      n = split((a - 17) " " r " " (a - 9) " " R " " (a + 9) " " R " " (a + 17) " " r " " (a + 22.5) " " r, v, " ")
      for (k = 1; k < n; k += 2) {
        t = v[k] * pi / 180
        printf "%.1f,%.1f ", 256 + v[k + 1] * cos(t), 256 + v[k + 1] * sin(t)
      }
    }
  }'
}

# MVG for one pictogram: common stroke settings, then the shapes.
mvg() {
  printf '%s\n' "stroke-linecap round" "stroke-linejoin round" "stroke-width $S"
  case $1 in
    general) # three sliders
      cat <<EOF
fill none stroke '$ink'
line 84,140 428,140
line 84,256 428,256
line 84,372 428,372
fill '$paper' stroke '$ink'
circle 316,140 316,182
circle 188,256 188,298
fill '$accent' stroke '$ink'
circle 348,372 348,414
EOF
      ;;
    config) # a gear with a blue hub
      cat <<EOF
fill '$paper' stroke '$ink'
polygon $(gear_points)
fill '$accent' stroke '$ink'
circle 256,256 256,318
EOF
      ;;
    position) # a target with cross hairs
      cat <<EOF
fill '$paper' stroke '$ink'
circle 256,256 256,406
fill none stroke '$ink'
line 256,52 256,170
line 256,342 256,460
line 52,256 170,256
line 342,256 460,256
fill '$accent' stroke none
circle 256,256 256,304
EOF
      ;;
    font) # "Aa": a stroked capital and a blue small letter
      cat <<EOF
fill none stroke '$ink'
polyline 50,432 170,88 290,432
line 94,320 246,320
stroke '$accent'
circle 380,362 380,432
line 450,292 450,432
EOF
      ;;
    development) # code brackets with a blue slash
      cat <<EOF
fill none stroke '$ink'
polyline 168,140 60,256 168,372
polyline 344,140 452,256 344,372
stroke '$accent'
line 296,92 216,420
EOF
      ;;
    sounds) # a speaker with two blue waves
      cat <<EOF
fill '$paper' stroke '$ink'
polygon 64,200 144,200 256,100 256,412 144,312 64,312
fill none stroke '$accent'
path 'M 324,196 A 84,84 0 0 1 324,316'
path 'M 376,120 A 170,170 0 0 1 376,392'
EOF
      ;;
    windows) # a window frame with a blue title bar
      cat <<EOF
fill '$accent' stroke none
path 'M 64,184 V 132 A 40,40 0 0 1 104,92 H 408 A 40,40 0 0 1 448,132 V 184 Z'
fill '$paper'
path 'M 64,184 V 380 A 40,40 0 0 0 104,420 H 408 A 40,40 0 0 0 448,380 V 184 Z'
fill none stroke '$ink'
roundrectangle 64,92 448,420 40,40
line 64,184 448,184
EOF
      ;;
    about) # a blue "i" in a circle
      cat <<EOF
fill '$paper' stroke '$ink'
circle 256,256 256,444
fill '$accent' stroke none
circle 256,156 256,188
fill none stroke '$accent' stroke-width $((S + 8))
line 256,236 256,364
EOF
      ;;
  esac
}

px() { echo $((($1 + 7) / 15)); }   # twips to pixels, rounded

# scaled K PATH: the path with every number multiplied by K.
scaled() {
  echo "$2" | awk -v k="$1" '{
    for (i = 1; i <= NF; i++) {
      n = split($i, v, ",")
      for (j = 1; j <= n; j++) if (v[j] ~ /^[0-9.]+$/) v[j] = v[j] * k
      w = v[1]; for (j = 2; j <= n; j++) w = w "," v[j]
      printf "%s%s", w, (i < NF ? " " : "\n")
    }
  }'
}

for s in dark light; do
  scheme $s
  for tab in $TABS; do
    master="$tmp/$tab-$s.png"
    $C -size ${M}x${M} xc:none -draw "$(mvg $tab)" "$master"

    for size in $SIZES; do
      n=$(px $size)
      $C "$master" -filter Lanczos -resize ${n}x${n} \
         -background "$face" -flatten -alpha off \
         -sampling-factor 1x1 -quality 92 -strip \
         "$out/$tab-icon-$s-$size.jpg"
    done

    # Pressed: a darker pad with an inset edge (shadow top-left, light
    # bottom-right), the pictogram 36/40 of the side, darker, moved down and
    # right by 3/40; at 80 px every measure of the 40 px design is doubled.
    for size in $PRESSED; do
      n=$(px $size); k=$((n / 40))
      $C -size ${n}x${n} xc:"$face" \
         -fill "$pad" -stroke none -draw "roundrectangle 0,0 $((n - 1)),$((n - 1)) $((5 * k)),$((5 * k))" \
         -fill none -stroke "$shade" -strokewidth $k \
         -draw "path '$(scaled $k 'M 0.5,34.5 V 5.5 Q 0.5,0.5 5.5,0.5 H 34.5')'" \
         -stroke "$light" \
         -draw "path '$(scaled $k 'M 5.5,39.5 H 34.5 Q 39.5,39.5 39.5,34.5 V 5.5')'" \
         \( "$master" -filter Lanczos -resize $((36 * k))x$((36 * k)) -fill black -colorize 8% \) \
         -geometry +$((3 * k))+$((3 * k)) -compose Over -composite \
         -alpha off -sampling-factor 1x1 -quality 92 -strip \
         "$out/$tab-icon-$s-$size-clicked.jpg"
    done
  done
done

echo "wrote 144 tab icons to $out"
