#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on Debian 12, once.
# Runs apt-get only for packages that are missing, so repeated builds stay fast.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev libqcustomplot-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation xvfb xauth locales poppler-utils desktop-file-utils dbus
  libmosquitto-dev mosquitto mosquitto-clients openssl libsodium-dev libssl-dev zlib1g-dev
)
# `install-deps.sh fuzz` adds clang with its libFuzzer and sanitizer runtimes, for `make fuzz`.
case "${1:-}" in
  "") ;;
  fuzz) packages+=(clang libclang-rt-14-dev) ;;
  *) echo "usage: $0 [fuzz]" >&2; exit 2 ;;
esac

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests format dates and times under these locales (en_US writes 12-hour times) and
# convert numbers under a comma-decimal one.
need_locales=()
for l in en_GB.UTF-8 de_DE.UTF-8 en_US.UTF-8; do
  if ! locale -a 2>/dev/null | grep -qi "^${l%.UTF-8}.utf8$"; then need_locales+=("$l"); fi
done
if [ ${#need_locales[@]} -gt 0 ]; then
  echo "install-deps: generating locales ${need_locales[*]}"
  for l in "${need_locales[@]}"; do
    as_root sed -i "s/^# *\(${l} UTF-8\)/\1/" /etc/locale.gen
  done
  as_root locale-gen >/dev/null
fi
