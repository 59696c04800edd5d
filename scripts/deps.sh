#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and test, only those that
# are missing; quiet when everything is there. Run it as the user who will build and run
# the program: it installs with sudo when it is not root.
set -euo pipefail
# The fonts stand in for the Windows Chinese faces (宋体 AR PL UMing, 楷体 AR PL UKai, 黑体 and
# the fallback Noto Sans CJK SC); qt6-translations-l10n gives Qt's own dialogs Chinese texts.
# python3 makes the fuzz seeds and runs tools/; the locales package holds the sources the
# tests compile a decimal-comma locale from.
PKGS=(build-essential cmake pkg-config qt6-base-dev libsqlite3-dev libjpeg62-turbo-dev
      libgtest-dev fonts-noto-cjk fonts-arphic-uming fonts-arphic-ukai qt6-translations-l10n
      clang libclang-rt-14-dev python3 locales)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "deps.sh: installing ${missing[*]} needs root or sudo" >&2; exit 1; }
    SUDO=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${SUDO[@]}" apt-get update -qq
  # sudo does not pass the caller's environment on, so the frontend is set behind it.
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
