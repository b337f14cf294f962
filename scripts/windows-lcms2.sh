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
# Release of this machine, so that the source matches the installed lcms2.
. /etc/os-release
cat >"$apt/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian ${VERSION_CODENAME} main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security ${VERSION_CODENAME}-security main
SOURCES
options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
         -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)")
apt-get "${options[@]}" update -qq >&2
(cd "$cache" && apt-get "${options[@]}" source --download-only lcms2 >&2)
# Unpacked with Debian's patches applied, as the installed library was built.
rm -rf "$cache/lcms2.partial"
dpkg-source --no-check -x "$(ls "$cache"/lcms2_*.dsc | head -1)" "$cache/lcms2.partial" >&2
mv "$cache/lcms2.partial" "$cache/lcms2"
echo "$cache/lcms2"
