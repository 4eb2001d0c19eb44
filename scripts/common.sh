# Shared by scripts/run and scripts/test: install what is missing, then build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${PELK_BUILD_DIR:-$ROOT/build}"

PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libsqlite3-dev
          libcurl4-openssl-dev libgtest-dev python3 python3-pyftpdlib python3-openssl poppler-utils
          xdg-utils file libcups2-dev fonts-liberation cups-daemon cups-client xvfb xdotool x11-apps)

ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_project() {  # extra arguments go to the configure call
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$BUILD" -j"${PELK_JOBS:-$(nproc)}"
}
