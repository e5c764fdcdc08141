#!/usr/bin/env bash
# Makes the Debian packages from a built tree and checks them as an administrator meets them:
# the files they hold, their control fields, the service unit as systemd reads it, the desktop
# entry, and the server starting from the package's own files with its options file.
# Usage: check-packages.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill -KILL "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check-packages: $*" >&2
  exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack could not make the packages"
fi
shopt -s nullglob
servers=("$work"/out/kelvora-server_*.deb)
apps=("$work"/out/kelvora_*.deb)
[ ${#servers[@]} -eq 1 ] || fail "expected one kelvora-server package, found ${#servers[@]}"
[ ${#apps[@]} -eq 1 ] || fail "expected one kelvora package, found ${#apps[@]}"
server=${servers[0]}
app=${apps[0]}

# Exactly these files, the programs executable, the rest not.
files_of() { dpkg-deb --contents "$1" | awk '$1 !~ /^d/ { print $1, $6 }' | sort; }
expect_files() {
  local package=$1 expected=$2 got
  got=$(files_of "$package")
  [ "$got" = "$expected" ] || fail "$(basename "$package") holds
$got
instead of
$expected"
}
expect_files "$server" "-rw-r--r-- ./etc/kelvora-server/kelvora-server.conf
-rw-r--r-- ./usr/lib/systemd/system/kelvora-server.service
-rwxr-xr-x ./usr/bin/kelvora-server"
expect_files "$app" "-rw-r--r-- ./usr/share/applications/kelvora.desktop
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/kelvora.svg
-rwxr-xr-x ./usr/bin/kelvora"

field() { dpkg-deb --field "$1" "$2"; }
[ "$(field "$server" Package)" = kelvora-server ] || fail "the server package is not named kelvora-server"
[ "$(field "$app" Package)" = kelvora ] || fail "the app package is not named kelvora"
for needed in libsodium libpq5 libboost-program-options; do
  field "$server" Depends | grep -q "$needed" || fail "kelvora-server does not depend on $needed"
done
for needed in libqt6quick6 libqt6websockets6 qml6-module-qtquick-controls; do
  field "$app" Depends | grep -q "$needed" || fail "kelvora does not depend on $needed"
done
# The options file survives an upgrade with the administrator's changes.
[ "$(dpkg-deb --info "$server" conffiles)" = /etc/kelvora-server/kelvora-server.conf ] ||
  fail "the options file is not a conffile"

root="$work/root"
dpkg-deb --extract "$server" "$root"
dpkg-deb --extract "$app" "$root"
unit="$root/usr/lib/systemd/system/kelvora-server.service"
# systemd reads the unit beside this machine's own units, as it would once installed; a key it
# does not know is only a warning to it, so any remark at all fails here.
cp -an /usr/lib/systemd/system/. "$root/usr/lib/systemd/system/"
if ! systemd-analyze verify --root="$root" /usr/lib/systemd/system/kelvora-server.service \
  >"$work/verify.log" 2>&1 || [ -s "$work/verify.log" ]; then
  cat "$work/verify.log" >&2
  fail "systemd-analyze finds fault with the service unit"
fi
for setting in DynamicUser=yes StateDirectory=kelvora-server ProtectSystem=strict \
  Restart=on-failure KillSignal=SIGTERM \
  "ExecStart=/usr/bin/kelvora-server --config /etc/kelvora-server/kelvora-server.conf"; do
  grep -qx "$setting" "$unit" || fail "the unit lacks $setting"
done
desktop-file-validate "$root/usr/share/applications/kelvora.desktop" ||
  fail "the desktop entry is not valid"
if ldd "$root/usr/bin/kelvora" "$root/usr/bin/kelvora-server" | grep -q "not found"; then
  fail "a packaged program needs a library this machine lacks"
fi

# The packaged server with the packaged options file; only the port and the data folder differ,
# given on the command line, which wins over the file.
"$root/usr/bin/kelvora-server" --config "$root/etc/kelvora-server/kelvora-server.conf" \
  --listen 127.0.0.1:0 --data "$work/data" 2>"$work/server.log" &
server_pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the packaged server did not start: $(cat "$work/server.log")"
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
read -r status_line <&3 || true
exec 3<&-
[[ "$status_line" == "HTTP/1.1 200"* ]] || fail "the packaged server answered: $status_line"
[ -f "$work/data/kelvora-server.db" ] || fail "the packaged server made no data file"
kill -TERM "$server_pid"
code=0
wait "$server_pid" || code=$?
server_pid=
[ "$code" -eq 0 ] || fail "the packaged server ended with $code on SIGTERM"
grep -q "kelvora-server stopped" "$work/server.log" || fail "the packaged server did not stop cleanly"
echo "check-packages: $(basename "$server") and $(basename "$app") hold what they should; the service starts and stops"
