#!/usr/bin/env bash
# Puts the bundled font files into assets/fonts/ (ignored by git): Rubik and the handwriting face
# from the npm registry's font packages (pinned versions), DejaVu and Noto Color Emoji from Debian.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dest="$root/assets/fonts"
stamp="$dest/.installed-v1"
[ -f "$stamp" ] && exit 0
mkdir -p "$dest"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && npm pack --silent @expo-google-fonts/rubik@0.4.2 @expo-google-fonts/shantell-sans@0.4.1 >/dev/null)
for tgz in "$tmp"/*.tgz; do
  tar -xzf "$tgz" -C "$tmp" --wildcards 'package/*.ttf'
  find "$tmp/package" -name '*.ttf' -exec mv {} "$dest/" \;
  rm -rf "$tmp/package"
done
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$dest/"
cp /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf "$dest/"
ls "$dest"/Rubik_400Regular.ttf "$dest"/ShantellSans_400Regular.ttf >/dev/null
touch "$stamp"
