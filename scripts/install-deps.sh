#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, and only those missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
          qt6-translations-l10n     # the standard dialogs in the user's language
          zlib1g-dev                # CRC32
          libssl-dev                # MD5 and SHA-1 (libcrypto's EVP)
          libxml2-dev               # XML DAT files, read as a stream
          libpugixml-dev            # fixdats (XML written)
          libsqlite3-dev            # the cache of verification results
          libarchive-dev            # ROMs inside zip and 7z archives
          libminizip-dev            # writing zips of a set, deterministic, through zlib's own
          fonts-dejavu-core xvfb xauth xdotool x11-apps imagemagick
          python3-pyatspi gir1.2-atspi-2.0 at-spi2-core  # the window read as a screen reader reads it
          libarchive-tools          # bsdtar: the tests make archives with it
          libfuse3-dev fuse3 rhash  # the slow-storage benchmark and the hashing baseline
          xdelta3                   # the patch benchmark's baseline: a general delta tool
          desktop-file-utils appstream # checks of the desktop entry and the metainfo
          dpkg-dev                  # dpkg-shlibdeps: the Debian package's library dependencies
          file                      # cpack -G DEB tells the programs to strip with it
          lintian                   # the Debian package's check against Debian's policy
          help2man                  # the man pages, made from the programs' --help
          cmark-gfm                 # the user guide, made HTML from its Markdown (tables too)
          debootstrap               # a fresh Debian 12 to install the package into
          clang-14 libclang-rt-14-dev  # clang with its libFuzzer and sanitizer runtimes
          clang-format-14)             # the test command checks the formatting

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${missing[@]}"
