#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tandor need.
# Only what is missing is installed; the package lists are refreshed once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-svg-dev libqt6svg6
  qt6-l10n-tools qt6-translations-l10n qt6-qpa-plugins libgl-dev libqt6opengl6-dev
  # WebP and TIFF photos: Qt's own plugins cover only JPEG, PNG, GIF and BMP.
  qt6-image-formats-plugins
  qtkeychain-qt6-dev
  # QtKeychain loads libsecret only at run time and needs a secret service to talk to; with
  # --no-install-recommends neither comes along on its own.
  libsecret-1-0 gnome-keyring
  libsqlite3-dev libssl-dev zlib1g-dev
  # The program's allocator; scripts/allocator-compare.sh also runs the benchmarks on mimalloc.
  libjemalloc-dev libmimalloc-dev
  libhunspell-dev hunspell-de-de bootstrap-icons
  googletest libgtest-dev libgmock-dev libbenchmark-dev mold
  # Keeps compiled files across branches and clean builds of the developer presets.
  ccache
  # The fuzz targets: clang, and its libFuzzer and sanitizer runtimes, which it only recommends.
  clang libclang-rt-14-dev
  tzdata fonts-dejavu-core
  zip unzip python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# Packages are installed as root; a person at their desktop is asked for the sudo password once.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
    echo "Fehlende Pakete werden mit sudo installiert: ${missing[*]}" >&2
  else
    echo "Fehlende Pakete: ${missing[*]}" >&2
    echo "Bitte als root ausführen: apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi

"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
