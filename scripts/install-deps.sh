#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
set -euo pipefail

packages=(
  # compilers and test frameworks
  g++ cmake make pkg-config googletest libgtest-dev libbenchmark-dev
  # the plug-in kit and what its window toolkit and native audio link
  dpf-source libx11-dev libgl-dev libxext-dev libxrandr-dev libxcursor-dev libasound2-dev
  # a real JACK server for the standalone tests, and a client library for ours
  jackd2 libjack-jackd2-dev
  # a headless display with software OpenGL, and tools to drive and capture windows
  xvfb xauth x11-utils xdotool imagemagick libgl1-mesa-dri
  # reads the texts of the meter's window back from screenshots in the window tests
  tesseract-ocr tesseract-ocr-eng
  # the embedded fonts and the tool that cuts them
  fonts-liberation2 python3 python3-fonttools
  # the outside true-peak reference for the engine tests and the benchmark
  libebur128-dev
  # the Windows deliverables: cross compiler and a loader to check them
  g++-mingw-w64-x86-64-posix wine64
  # locales for the session-restore tests
  locales
  # applies our small fixes to a build-tree copy of the kit
  patch
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

# The session-restore tests load saved states under these locales (comma and
# point decimal separators); generate the ones the system lacks.
test_locales=(en_US.UTF-8 de_DE.UTF-8 fr_FR.UTF-8)
available=$(locale -a | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
to_generate=()
for l in "${test_locales[@]}"; do
  wanted=$(echo "$l" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
  grep -qx "$wanted" <<<"$available" || to_generate+=("$l")
done
if [ "${#to_generate[@]}" -gt 0 ]; then
  echo "Generating locales: ${to_generate[*]}"
  for l in "${to_generate[@]}"; do
    "${sudo_cmd[@]}" sed -i "s/^# *\(${l//./\\.} UTF-8\)$/\1/" /etc/locale.gen
  done
  "${sudo_cmd[@]}" locale-gen
fi
