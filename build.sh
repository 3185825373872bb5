#!/usr/bin/env bash
# Tallow Brackles set-up: installs what is missing, builds, then runs the game or the tests.
#   ./build.sh run    build and start the game from build/game/
#   ./build.sh deb    build, then make the Debian packages build/tallowbrackles_VERSION_ARCH.deb
#                     (the game) and build/tallowbrackles-server_VERSION_ARCH.deb (the server)
#   ./build.sh test   build and run every test (exit status is the tests'), then build the
#                     sanitizer tree build-asan and run the unit tests and the fuzz targets
#                     there (TB_FUZZ_SECONDS per fuzz target, 20 by default); between
#                     the two, build-odr links every program with LTO to find two
#                     definitions of one name; last the Windows tree build-win, its
#                     tests run under Wine
#   ./build.sh windows  build the Windows release build-win/TallowBrackles-win64.zip
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

# Everything the build, the game and the tests need, as Debian packages.
PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core fonts-comic-neue
  libxmp-dev libopenmpt-dev libcurl4-openssl-dev librsvg2-dev zlib1g-dev
  libgtest-dev libgmock-dev
  libmicrohttpd-dev libsqlite3-dev libpq-dev postgresql libcpp-httplib-dev
  xvfb xauth openbox xdotool x11-utils imagemagick sox
  clang libclang-rt-14-dev llvm
  dpkg-dev fontconfig lintian desktop-file-utils appstream curl
)
# The Windows tree's too: the MinGW-w64 cross compiler and Wine for its tests (dpkg-source,
# which unpacks the libraries' Debian sources, comes with dpkg-dev above).
WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
)

usage() {
  echo "usage: ./build.sh run|test|deb|windows" >&2
  exit 2
}

install_missing() {
  local missing=()
  local p
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local line="apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing. Install them as root, then run this again:" >&2
    echo "  apt-get update && $line" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get -o DPkg::Lock::Timeout=300 update -qq
  DEBIAN_FRONTEND=noninteractive $line
}

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j"$(nproc)"
}

# The second tree: clang with AddressSanitizer and UndefinedBehaviorSanitizer, the packs
# and modules taken from the first tree's playable folder.
build_sanitized() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTB_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTB_GAME_DATA_FROM="$PWD/build/game"
  cmake --build build-asan -j"$(nproc)"
}

# The Windows tree, cross-built in build-win with the libraries of cmake/windows-libs.sh; its
# packs, modules and icons are the Linux tree's (build first).
build_windows() {
  local prefixes
  mkdir -p build-win
  cmake/windows-libs.sh build-win/library-prefixes.txt
  prefixes="$(cat build-win/library-prefixes.txt)"
  # Optimised as the Linux tree, without its debug information: MinGW's is large and slow
  # to link, and nothing here reads it.
  cmake -S . -B build-win -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/TbWindows.cmake" -DTB_WIN_PREFIXES="$prefixes" \
    -DTB_GAME_DATA_FROM="$PWD/build/game"
  cmake --build build-win -j"$(nproc)"
}

# Wine's prefix for the Windows tests: made afresh for each run, inside the tree, so that
# nothing of the machine's own Wine set-up is used or changed. Its windows go to the X
# display when there is one (the release's run), else nowhere (the unit tests, which make
# hidden windows without a display).
make_wine_prefix() {
  rm -rf build-win/wine
  WINEPREFIX="$PWD/build-win/wine" WINEARCH=win64 WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
  WINEPREFIX="$PWD/build-win/wine" WINEDEBUG=-all \
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11,null /f >/dev/null 2>&1
  WINEPREFIX="$PWD/build-win/wine" wineserver -w
}

# The third tree: every program linked by GCC with link-time optimisation, which stops on two
# different definitions of one name in a program (see TB_ODR_CHECK in CMakeLists.txt).
build_odr_checked() {
  cmake -S . -B build-odr -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTB_ODR_CHECK=ON
  cmake --build build-odr -j"$(nproc)"
}

[ $# -eq 1 ] || usage
case "$1" in
  run)
    install_missing
    build
    cd build/game
    exec ./tallowbrackles
    ;;
  test)
    install_missing "${WINDOWS_PACKAGES[@]}"
    build
    status=0
    (cd build && ctest --output-on-failure --timeout 600 -j"$(nproc)") || status=1
    build_odr_checked || status=1
    build_sanitized
    (cd build-asan && ctest --output-on-failure --timeout 600 -j"$(nproc)") || status=1
    # The Windows tree under Wine: the unit tests, the recorded games, the release end to end.
    windows_start=$SECONDS
    build_windows
    make_wine_prefix
    (cd build-win && ctest --output-on-failure --timeout 600 -j"$(nproc)") || status=1
    WINEPREFIX="$PWD/build-win/wine" wineserver -k 2>/dev/null || true
    echo "The Windows tree, its libraries and its tests took $((SECONDS - windows_start)) s"
    exit $status
    ;;
  deb)
    install_missing
    build
    bash dist/deb/make-packages.sh build
    ;;
  windows)
    install_missing "${WINDOWS_PACKAGES[@]}"
    build
    build_windows
    echo "The Windows release: build-win/TallowBrackles-win64.zip"
    ;;
  *) usage ;;
esac
