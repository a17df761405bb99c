# Shared set-up of the picture scripts (sourced, not run): the project
# folder, the planet picture, ImageMagick, the DejaVu fonts and a scratch
# folder removed on exit. Set CONVERT=/path/to/convert to pick one.

root=$(cd "$(dirname "$0")/.." && pwd)
planet="$root/resources/images/Orrelis.png"
C=${CONVERT:-convert}
fonts=/usr/share/fonts/truetype/dejavu
sans="$fonts/DejaVuSans.ttf"
bold="$fonts/DejaVuSans-Bold.ttf"
mono="$fonts/DejaVuSansMono.ttf"
monob="$fonts/DejaVuSansMono-Bold.ttf"

[ -f "$planet" ] || { echo "missing $planet" >&2; exit 1; }
[ -f "$bold" ] || { echo "missing DejaVu fonts (apt-get install fonts-dejavu-core)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
