#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and test, only those that
# are missing; quiet when everything is there. Needs root (or sudo).
set -euo pipefail
# The fonts stand in for the Windows Chinese faces (宋体 AR PL UMing, 楷体 AR PL UKai, 黑体 and
# the fallback Noto Sans CJK SC); qt6-translations-l10n gives Qt's own dialogs Chinese texts.
PKGS=(build-essential cmake pkg-config qt6-base-dev libsqlite3-dev libjpeg62-turbo-dev
      libgtest-dev fonts-noto-cjk fonts-arphic-uming fonts-arphic-ukai qt6-translations-l10n
      clang libclang-rt-14-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
