#!/usr/bin/env bash
# PNGs of the main window, a filled certificate form, the school-data template dialog, the
# print dialog and the calibration editor beside the main window on a 1366x768 screen, drawn
# offscreen (no display needed), with a scratch data folder that is removed afterwards.
#   tools/screenshots.sh [output folder]     (default: build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${MORV_BUILD_DIR:-build}
OUT=$(realpath -m "${1:-$BUILD_DIR/screenshots}")
cmake --build "$BUILD_DIR" --target morv_screenshots >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/run" "$OUT"
chmod 700 "$work/run"
cat >"$work/screen.json" <<'JSON'
{"screens": [{"name": "1366x768", "x": 0, "y": 0, "width": 1366, "height": 768,
              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}
JSON
QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json" \
    MORVALDIN_DATA_ROOT="$work/data" \
    MORVALDIN_PROGRAM_DIR="$PWD/$BUILD_DIR/share/morvaldin" \
    XDG_RUNTIME_DIR="$work/run" \
    "$BUILD_DIR/tools/morv_screenshots" "$OUT"
