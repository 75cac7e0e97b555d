#!/usr/bin/env bash
# Takes the README's pictures again: the window while measuring a simulated P-310 meter,
# with a day's log opened again, the printed chart as a PNG, and the day zoomed and read out;
# then the window measuring under a dark desktop theme, the day opened again at twice the
# scale, the Options dialog set to publish to a broker, and this week's day compared with last
# week's, with its alarm, its silent meter and notes on the chart.
# Runs the real program under xvfb-run, in a scratch directory, with the British date and time
# formats.
#
#   tools/screenshots.sh [BUILD] [OUTDIR]     (make screenshots)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
out=$(mkdir -p "${2:-docs}" && cd "${2:-docs}" && pwd)
samples=${SAMPLES:-30}
work=$(mktemp -d /tmp/templogger-shots-XXXXXX)
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null || true; rm -rf "$work"' EXIT

"$build/metersim" --link "$work/meter" --model P-310 >"$work/metersim.out" 2>&1 &
sim=$!
for _ in $(seq 50); do grep -q ready "$work/metersim.out" && break; sleep 0.1; done

echo "screenshots: measuring $samples samples twice, about $((samples * 4)) s"
cd "$work"
shoot() {
  # A configuration of its own: no window opens where the user last left theirs.
  rm -rf "$work/config"
  XDG_CONFIG_HOME="$work/config" LC_ALL=en_GB.UTF-8 TEMPLOGGER_PORTS="$work/meter" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 ${screen:-1280x1024}x24" "$build/take_screenshots" "$@"
}
shoot measuring "$out" "$samples"
shoot replay "$out"
pdftoppm -png -r 60 -singlefile "$out/printed-chart.pdf" "$out/screenshot-printed"
rm "$out/printed-chart.pdf"
shoot --dark --suffix -dark measuring "$out" "$samples"
QT_SCALE_FACTOR=2 screen=2560x2048 shoot --suffix -2x replay "$out"
shoot options "$out"
shoot comparing "$out"
echo "screenshots: wrote $out/screenshot-{measuring,replay,printed,exploring,measuring-dark,replay-2x,options,comparing}.png"
