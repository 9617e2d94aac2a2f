#!/usr/bin/env bash
# Installs the server part of the build into a scratch prefix and checks it as an operator gets
# it: the program, its content, the service unit, and the installed server starting on its own
# content and stopping cleanly on SIGTERM. With --verify-unit it only checks the installed unit
# with systemd-analyze, and is skipped (77) where that command does not exist.
# Usage: installed_server.sh BUILD_DIR SCRATCH_DIR [--verify-unit]
set -euo pipefail
build=$1 scratch=$2 mode=${3:-}
prefix=$scratch/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }
if [ "$mode" = "--verify-unit" ] && ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is not installed: the unit is not verified"
  exit 77
fi
rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$prefix" --component server >/dev/null

unit=$prefix/lib/systemd/system/lakeside-server.service
[ -f "$unit" ] || fail "no lib/systemd/system/lakeside-server.service"
if [ "$mode" = "--verify-unit" ]; then
  systemd-analyze verify --man=no "$unit" || fail "systemd-analyze verify refused the unit"
  rm -rf "$scratch"
  echo "server unit verified"
  exit 0
fi

exec_line=$(sed -n 's/^ExecStart=//p' "$unit")
[ "${exec_line%% *}" = "$prefix/bin/lakeside-server" ] || fail "the unit starts ${exec_line%% *}, not the installed program"
[ -x "$prefix/bin/lakeside-server" ] || fail "no bin/lakeside-server"
content=$(sed -n 's/.*--content-dir \([^ ]*\).*/\1/p' <<<"$exec_line")
[ -f "$content/catalog/fish.json" ] && [ -f "$content/server/tournaments.json" ] || fail "the unit's content folder $content lacks the catalogs or the schedule"
for key in DynamicUser=yes StateDirectory=lakeside-server NoNewPrivileges=yes ProtectSystem=strict ProtectHome=yes \
           PrivateTmp=yes Restart=on-failure; do
  grep -qx "$key" "$unit" || fail "the unit lacks $key"
done

# The installed server finds its own content and stops cleanly on SIGTERM.
env -u LAKESIDE_CONTENT_DIR -u LAKESIDE_SERVER_CONTENT_DIR \
  "$prefix/bin/lakeside-server" --port 0 --database "$scratch/server.db" >"$scratch/out" 2>"$scratch/log" &
pid=$!
for _ in $(seq 100); do grep -q "listening on" "$scratch/out" && break; sleep 0.1; done
grep -q "listening on http://" "$scratch/out" || { kill $pid; fail "the installed server did not start: $(cat "$scratch/log")"; }
grep -q "tournaments from $prefix/share/lakeside-server/content" "$scratch/log" || { kill $pid; fail "the installed server did not use its own content: $(cat "$scratch/log")"; }
kill -TERM $pid
status=0
wait $pid || status=$?
[ $status -eq 0 ] || fail "the installed server ended with $status on SIGTERM"
grep -q "SIGTERM: stopped" "$scratch/log" || fail "no stop line: $(cat "$scratch/log")"
rm -rf "$scratch"
echo "installed server OK"
