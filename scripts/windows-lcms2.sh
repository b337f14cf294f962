#!/usr/bin/env bash
# Fetches Debian's lcms2 source package into a cache directory without touching
# the system's apt sources: a private apt configuration lives under the cache.
#   scripts/windows-lcms2.sh <cache directory>   (prints the unpacked, patched source directory)
set -euo pipefail
cache=$1
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
if [ -d "$cache/lcms2/src" ]; then
  echo "$cache/lcms2"
  exit 0
fi
apt="$cache/apt"
mkdir -p "$apt/lists/partial" "$apt/sources.list.d" "$apt/archives/partial"
# The machine's own Debian archives, as source entries, so that the source
# matches the installed lcms2 and no other archive is asked.
debian_keyring=/usr/share/keyrings/debian-archive-keyring.gpg
for list in /etc/apt/sources.list.d/*.sources; do
  [ -f "$list" ] && grep -q "^Signed-By: *$debian_keyring" "$list" || continue
  sed 's/^Types:.*/Types: deb-src/' "$list" >"$apt/sources.list.d/$(basename "$list")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n -E 's#^deb (\[[^]]*\] )?([^ ]+/debian(-security)?/? .*)#deb-src \1\2#p' /etc/apt/sources.list >"$apt/sources.list"
else
  : >"$apt/sources.list"
fi
options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
         -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)")
apt-get "${options[@]}" update -qq >&2
(cd "$cache" && apt-get "${options[@]}" source --download-only lcms2 >&2)
# Unpacked with Debian's patches applied, as the installed library was built.
rm -rf "$cache/lcms2.partial"
dpkg-source --no-check -x "$(ls "$cache"/lcms2_*.dsc | head -1)" "$cache/lcms2.partial" >&2
mv "$cache/lcms2.partial" "$cache/lcms2"
echo "$cache/lcms2"
