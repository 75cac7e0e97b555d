#!/usr/bin/env bash
# Builds the Debian package from a build tree, installs it with dpkg into a scratch root, and
# checks what a user would get: the files in their places, dependencies that are Debian
# packages (each installed here, since the build used them), a menu entry that validates, and
# a program that prints its version and starts its window under the offscreen platform.
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The package.
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >cpack.log 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$scratch"/out/templogger_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "templogger_${version}_${arch}.deb" ] || fail "package named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = templogger ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"

# Its dependencies: Debian packages that are installed on this machine, the ones the program
# cannot run without among them.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6serialport6 libqt6printsupport6 libqcustomplot qt6-qpa-plugins fonts-liberation; do
  grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed"
done
IFS=',' read -ra clauses <<<"$depends"
for clause in "${clauses[@]}"; do
  satisfied=no
  IFS='|' read -ra alternatives <<<"$clause"
  for alternative in "${alternatives[@]}"; do
    name=$(awk '{print $1}' <<<"$alternative")
    name=${name%%:*}
    if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed'; then
      satisfied=yes
    fi
  done
  [ $satisfied = yes ] || fail "dependency '$clause' is not an installed Debian package"
done

# Installed by dpkg into a scratch root of its own. The root has none of the dependencies, so
# they are forced; they were checked above against this machine.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
force=(--force-depends --force-script-chrootless)
[ "$(id -u)" -eq 0 ] || force+=(--force-not-root)
dpkg --root="$root" --log=/dev/null "${force[@]}" -i "$deb" >"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log" >&2; fail "dpkg could not install the package"; }
dpkg --root="$root" -s templogger | grep -q '^Status: install ok installed' || fail "dpkg does not list it as installed"

for file in usr/bin/templogger \
            usr/share/applications/templogger.desktop \
            usr/share/icons/hicolor/scalable/apps/templogger.svg \
            usr/share/icons/hicolor/48x48/apps/templogger.png \
            usr/share/icons/hicolor/256x256/apps/templogger.png \
            usr/share/man/man1/templogger.1.gz \
            usr/share/doc/templogger/copyright \
            usr/share/doc/templogger/changelog.gz \
            usr/share/doc/templogger/FILE-FORMATS.md \
            usr/share/doc/templogger/MQTT.md \
            usr/share/doc/templogger/examples/templogger-autostart.desktop \
            usr/share/doc/templogger/examples/templogger.service; do
  [ -f "$root/$file" ] || fail "the package did not install /$file"
done
[ -x "$root/usr/bin/templogger" ] || fail "/usr/bin/templogger is not executable"
desktop=$root/usr/share/applications/templogger.desktop
grep -qx 'Exec=templogger %f' "$desktop" || fail "the menu entry does not start templogger on a file"
grep -qx 'MimeType=text/plain;' "$desktop" || fail "the menu entry does not offer to open text files"
grep -qx 'Icon=templogger' "$desktop" || fail "the menu entry does not name the icon"
grep -q '^Categories=.*Science;' "$desktop" && grep -q '^Categories=.*Utility;' "$desktop" ||
  fail "the menu entry is not under Science and Utility"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "the menu entry does not validate"
fi
# The examples for an unattended start run the installed program, measuring.
examples=$root/usr/share/doc/templogger/examples
grep -q '^Exec=sh -c .*exec templogger --measure --workdir ' "$examples/templogger-autostart.desktop" ||
  fail "the autostart example does not start templogger measuring"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$examples/templogger-autostart.desktop" ||
    fail "the autostart example does not validate"
fi
grep -qx 'ExecStart=/usr/bin/templogger --measure --workdir %h/templogger' \
  "$examples/templogger.service" || fail "the service example does not start /usr/bin/templogger"
zcat "$root/usr/share/doc/templogger/changelog.gz" | head -1 | grep -qF "templogger ($version)" ||
  fail "the changelog has no entry for $version at its top"
zcat "$root/usr/share/man/man1/templogger.1.gz" | grep -q '^\.TH TEMPLOGGER 1' || fail "the manual page"

# The installed program: its version, then its window, started from a working directory.
program=$root/usr/bin/templogger
[ "$("$program" --version)" = "templogger $version" ] || fail "templogger --version printed '$("$program" --version)'"
work=$scratch/work
mkdir "$work"
(cd "$work" && XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=offscreen \
  TEMPLOGGER_PORTS=/nonexistent/port exec "$program" \
  >"$scratch/program.out" 2>&1) &
pid=$!
for _ in $(seq 100); do
  [ -f "$work/qez1.txt" ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
sleep 0.5
if ! kill -0 $pid 2>/dev/null; then
  cat "$scratch/program.out" >&2
  fail "the installed program ended at start-up"
fi
kill $pid
wait $pid 2>/dev/null || true
[ -f "$work/qez1.txt" ] || { cat "$scratch/program.out" >&2; fail "the installed program did not create its log"; }
echo "PASS: $(basename "$deb") installs and starts"
