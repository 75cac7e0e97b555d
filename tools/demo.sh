#!/usr/bin/env bash
# Starts the logger against a simulated meter: metersim answers as a KAV-5xx meter on a
# pseudo-terminal, and the logger's port list holds only that link. The log and the settings
# go to a scratch directory, so a demo never touches a real recording.
set -euo pipefail
build=${1:-build}
build=$(cd "$build" && pwd)
work=$(mktemp -d /tmp/templogger-demo-XXXXXX)
link="$work/meter"

"$build/metersim" --link "$link" --model KAV-5xx >"$work/metersim.out" 2>"$work/metersim.err" &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q ready "$work/metersim.out" 2>/dev/null && break
  sleep 0.1
done
if ! grep -q ready "$work/metersim.out"; then
  echo "demo: the meter simulator did not start:" >&2
  cat "$work/metersim.err" >&2
  exit 1
fi

echo "demo: simulated meter at $link; log and settings in $work"
echo "demo: press Connect, then Measure; close the window to end the demo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "demo: no display found; starting under xvfb-run (nothing will be seen)" >&2
  launcher=(xvfb-run -a)
else
  launcher=()
fi
cd "$work"
TEMPLOGGER_PORTS="$link" "${launcher[@]}" "$build/templogger"
