#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the installed game as a desktop would
# see it: the programs, the desktop entry, its icon and metadata, and the content found there.
# Usage: installed_game.sh BUILD_DIR SCRATCH_DIR VERSION
set -euo pipefail
build=$1 scratch=$2 version=$3
prefix=$scratch/prefix
rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
id=org.lakeside.Lakeside
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -x "$prefix/bin/lakeside" ] || fail "no bin/lakeside"
[ -x "$prefix/bin/lakeside-server" ] || fail "no bin/lakeside-server"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no AppStream metadata"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon named $icon"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$prefix/bin/$exec_name" ] || fail "the desktop entry starts $exec_name, which is not installed"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metadata names another desktop entry"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metadata has no release $version"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
if command -v appstreamcli >/dev/null; then appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null || appstreamcli validate --no-net "$metainfo"; fi

# The installed game reads its content from the prefix, not from the source tree.
out=$(env -u LAKESIDE_CONTENT_DIR "$prefix/bin/lakeside" --headless --fast --seconds 1 --offline --data-dir "$scratch/data" 2>&1) \
  || fail "the installed game did not run: $out"
grep -q "content from $prefix/share/lakeside/content" <<<"$out" || fail "the installed game did not use its own content: $out"
[ "$("$prefix/bin/lakeside" --version)" = "lakeside $version" ] || fail "wrong version"
rm -rf "$scratch"
echo "installed game OK"
