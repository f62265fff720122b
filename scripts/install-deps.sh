#!/usr/bin/env bash
# Installs what Kestrune needs to build, run and test on Debian 12 (only what is missing).
# Further package names on the command line are installed too (CI's own tools).
set -euo pipefail

packages=(cmake g++ make qt6-base-dev libhamlib-utils fonts-dejavu-core fonts-liberation2 "$@")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
