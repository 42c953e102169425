#!/usr/bin/env bash
# Installs the Debian packages Ravo needs to build and test (only those missing).
set -euo pipefail
paketi=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
        libsqlite3-dev libicu-dev libxlsxwriter-dev libgtest-dev libbenchmark-dev unzip fonts-dejavu-core
        qt6-translations-l10n sqlite3 poppler-utils xvfb libxcb1-dev)
nedostaje=()
for p in "${paketi[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || nedostaje+=("$p")
done
if ((${#nedostaje[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${nedostaje[@]}"
fi
