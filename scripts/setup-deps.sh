#!/bin/sh
# Installs what building, running and testing Brindlewick needs on Debian 12.
# Runs as root, or through sudo; does nothing when everything is present.
set -eu

# file and dpkg-dev are what packaging the program for Debian needs; lintian,
# man-db, groff-base and bash-completion are what checking the package needs;
# g++-mingw-w64-x86-64-posix compiles the sources as Windows code in a test;
# parallel runs the README's recipes for very large archives in the tests, and
# openssh-server's sshd plays the other machines of the recipe for several; Qt's
# private headers let a test give the screen a work area smaller than itself;
# libheif-examples, imagemagick and libjxl-tools make the HEIC, AVIF and JPEG XL
# pictures of the EXIF reader's tests; qt6-tools-dev, qt6-tools-dev-tools and
# qt6-l10n-tools give CMake Qt's LinguistTools (lupdate, lrelease) for the
# catalogs of translations/, and qt6-translations-l10n Qt's own catalogs, so
# that the standard buttons speak the program's language too.
PACKAGES="build-essential cmake ninja-build file dpkg-dev
qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-qpa-plugins libgl-dev
qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
libimage-exiftool-perl fonts-liberation xvfb xauth parallel openssh-server
lintian man-db groff-base bash-completion g++-mingw-w64-x86-64-posix
libheif-examples imagemagick libjxl-tools"

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "These packages are missing:$missing" >&2
    echo "Install them as root: apt-get install$missing" >&2
    exit 1
fi

echo "Installing:$missing"
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
