#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the result: every file in its place,
# the desktop entry and metainfo valid and pointing at each other, the icons at their sizes, and
# the program's own path rules (app/AppPaths) finding the shared files from PREFIX/bin.
# Usage: install_test.sh BUILD-DIR SOURCE-DIR PROBE-EXECUTABLE
set -uo pipefail

build=$1 source=$2 probe=$3
app_id=example.marvane.Tilewright
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/usr
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
need_file() { [ -f "$prefix/$1" ] || fail "not installed: $1"; }

if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi

# Every file, by name.
[ -x "$prefix/bin/tilewright" ] || fail "bin/tilewright missing or not executable"
need_file "share/applications/$app_id.desktop"
need_file "share/metainfo/$app_id.metainfo.xml"
need_file share/icons/hicolor/scalable/apps/tilewright.svg
for size in 16 22 24 32 48 64 128 256; do
    png=share/icons/hicolor/${size}x${size}/apps/tilewright.png
    need_file "$png"
    if [ -f "$prefix/$png" ]; then
        # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
        read -r w h < <(od -An -tu1 -j16 -N8 "$prefix/$png" |
            awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
        [ "$w $h" = "$size $size" ] || fail "$png is ${w}x${h}"
    fi
done
for dir in help Samples Music; do
    [ -d "$source/resources/$dir" ] || continue
    while IFS= read -r -d '' file; do
        rel=${file#"$source/resources/$dir/"}
        need_file "share/tilewright/$dir/$rel"
        cmp -s "$file" "$prefix/share/tilewright/$dir/$rel" || fail "differs: $dir/$rel"
    done < <(find "$source/resources/$dir" -type f \( -name '*.html' -o ! -path '*/help/*' \) -print0)
done
[ -f "$prefix/share/tilewright/help/index.html" ] || fail "no help contents page"
for language in fr de; do
    need_file "share/tilewright/translations/tilewright_$language.qm"
    need_file "share/tilewright/help/$language/index.html"
done

# The desktop entry and the metainfo agree with each other and with what is installed.
desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
if [ -f "$desktop" ] && [ -f "$metainfo" ]; then
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    icon_name=$(sed -n 's/^Icon=//p' "$desktop")
    [ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
    [ -f "$prefix/share/icons/hicolor/48x48/apps/$icon_name.png" ] || fail "Icon=$icon_name not installed"
    grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "metainfo does not launch $app_id.desktop"
fi

# Both speak French and German too.
if [ -f "$desktop" ] && [ -f "$metainfo" ]; then
    for language in fr de; do
        for key in Name GenericName Comment Keywords; do
            grep -q "^$key\[$language\]=." "$desktop" || fail "desktop entry has no $key[$language]"
        done
        for element in name summary p li; do
            grep -q "<$element xml:lang=\"$language\">" "$metainfo" ||
                fail "metainfo has no $element in $language"
        done
    done
fi
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
    echo "SKIP: desktop-file-validate not found (Debian package desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
else
    echo "SKIP: appstreamcli not found (Debian package appstream)"
fi

# The program's path rules, run from the installed bin folder with a fresh home.
cp "$probe" "$prefix/bin/tw_paths_probe"
export HOME=$tmp/home XDG_DATA_HOME=$tmp/home/.local/share
printf 'earlier scores' >"$prefix/bin/hscores.rec"
out=$("$prefix/bin/tw_paths_probe") || fail "tw_paths_probe did not run"
rm -f "$prefix/bin/tw_paths_probe" "$prefix/bin/hscores.rec"
value() { sed -n "s/^$1=//p" <<<"$out"; }
share=$(cd "$prefix/share/tilewright" && pwd -P)
[ "$(value data)" = "$share" ] || fail "data folder $(value data), expected $share"
[ "$(value help)" = "$share/help" ] || fail "help folder $(value help)"
[ "$(value samples)" = "$share/Samples" ] || fail "samples folder $(value samples)"
[ "$(value lumo)" = "$share/Music/lumo.mid" ] || fail "default music $(value lumo)"
[ -f "$(value help)/index.html" ] || fail "help contents not found from the program"
ls "$(value samples)"/* >/dev/null 2>&1 || fail "no sample picture found from the program"
scores=$XDG_DATA_HOME/Marvane/Tilewright/hscores.rec
[ "$(value scores)" = "$scores" ] || fail "score file $(value scores), expected $scores"
[ "$(cat "$scores" 2>/dev/null)" = "earlier scores" ] || fail "score file not seeded from bin"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install layout OK: $(find "$prefix" -type f | wc -l) files"
