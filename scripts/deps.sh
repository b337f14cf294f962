# Installs the Debian packages Tintex builds with, when any is missing.
# Sourced by scripts/run and scripts/test.

tintex_packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev liblcms2-dev)

tintex_install_missing() {
  local missing=()
  local pkg
  for pkg in "${tintex_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; return 1; }
    sudo="sudo"
  fi
  # Wait for another apt run (a parallel build's) instead of failing on its lock.
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# The locale tests compare under a real collation order, not byte order.
tintex_ensure_test_locale() {
  locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$' && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo localedef -i en_US -f UTF-8 en_US.UTF-8
}

tintex_configure() {  # build dir, cmake options...
  local dir=$1; shift
  # Always configured, so that an option added later reaches an existing build.
  cmake -S "$tintex_root" -B "$dir" -G Ninja "$@" >/dev/null
}

# The Windows leg's tools: mingw-w64 (posix thread model), windres, Wine with
# its 32-bit half, and what unpacks Debian source packages.
tintex_install_windows_tools() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo dpkg --add-architecture i386
    # A new architecture needs fresh package lists even when nothing else is missing.
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  fi
  tintex_install_missing g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64-i686 \
    wine wine32:i386 dpkg-dev
}
