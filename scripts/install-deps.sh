#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the engine need.
# Only what is missing is installed, so running it again is cheap.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libglfw3-dev libfreetype-dev zlib1g-dev libdxflib-dev lzma-dev libsnappy-dev
  rapidjson-dev uuid-dev python3-glad libx11-dev libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri libpng-dev
  xvfb xauth
  fonts-dejavu-core fonts-freefont-otf fonts-wqy-microhei hershey-fonts-data
  python3-ezdxf python3-fonttools locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The string tests format numbers while the process locale writes decimal commas.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  if ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
