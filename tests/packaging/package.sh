#!/bin/bash
# package.sh BUILD_DIR VERSION [sanitizer]: builds the .deb from the built tree with CPack in a
# scratch folder, then looks at it as dpkg, a Debian maintainer and a user would: its
# files, its licence and changelog, its dependencies, lintian's verdict, the README's
# links, and kvz-color run from the unpacked files against the system's Qt. Built again
# from files dated anew, later, the package is the same to the byte, every file in it
# dated from the changelog. Around it, `cmake --install` into a scratch prefix and the
# `uninstall` target after the package was built: it removes what the install put in
# place and nothing of the package's.
# Exits 77 (skipped) when the Debian tools are not installed (scripts/test installs
# them, lintian too). A sanitizer build's package is never shipped and is built
# without the hardening flags: lintian is left to the normal build's.
set -u

build=$1
version=$2
flavour=${3:-release}
for tool in cpack dpkg-deb dpkg-shlibdeps readelf lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (packages cmake, dpkg-dev, binutils, lintian)"
    exit 77
  fi
done

scratch=$build/package-test
rm -rf "$scratch"
mkdir -p "$scratch"

# A user's install from this build, into a prefix of the test's own. The build's list of
# what was installed is set aside for the run, so `uninstall` below touches nothing a
# real install put in place.
manifest=$build/kvz-installed-files.txt
[ -e "$manifest" ] && mv "$manifest" "$scratch/real-manifest"
trap '[ -e "$scratch/real-manifest" ] && mv "$scratch/real-manifest" "$manifest"' EXIT
prefix=$scratch/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  echo "FAIL: cmake --install fails:"
  cat "$scratch/install.log"
  exit 1
fi
installed=$(cd "$prefix" && find . -type f | sort)

if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  echo "FAIL: cpack could not build the package:"
  cat "$scratch/cpack.log"
  exit 1
fi
if grep -q "CMake Warning" "$scratch/cpack.log"; then
  echo "FAIL: cpack warns:"
  cat "$scratch/cpack.log"
  exit 1
fi
debs=("$scratch"/out/kvz-color-editor_"$version"_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: no kvz-color-editor_${version}_ARCH.deb in $scratch/out:"
  ls -l "$scratch/out"
  exit 1
fi
deb=${debs[0]}
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# What the package holds.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
expected=(
  ./usr/bin/kvz-color-editor
  ./usr/bin/kvz-color
  ./usr/share/applications/kvz-color-editor.desktop
  ./usr/share/metainfo/io.github.kvz_color_editor.kvz_color_editor.metainfo.xml
  ./usr/share/man/man1/kvz-color-editor.1.gz
  ./usr/share/man/man1/kvz-color.1.gz
  ./usr/share/bash-completion/completions/kvz-color
  ./usr/share/doc/kvz-color-editor/README.md
  ./usr/share/doc/kvz-color-editor/docs/screenshot.png
  ./usr/share/doc/kvz-color-editor/copyright
  ./usr/share/doc/kvz-color-editor/changelog.gz
  ./usr/share/icons/hicolor/scalable/apps/kvz-color-editor.svg
)
icon_sizes=(16 22 24 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/kvz-color-editor.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done

# Installed or not, the README's links lead to files the package holds.
links=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/kvz-color-editor/README.md |
  grep -oE '\]\([^)#:]+' | sed 's/^](//' | sort -u)
[ -n "$links" ] || fail "the installed README links to no file: the search is broken"
for link in $links; do
  grep -qxF "./usr/share/doc/kvz-color-editor/$link" <<<"$contents" ||
    fail "the installed README links to $link, which the package does not hold"
done

# The dependencies dpkg-shlibdeps found, and the font named by hand. libqt6gui6
# brings Qt's X11 and offscreen platform plugins itself.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libpng16-16 libdivsufsort3 libc6 fonts-liberation2; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
grep -qE "(^|, )qt6-qpa-plugins( |,|$)" <<<"$depends" && fail "Depends names qt6-qpa-plugins, which libqt6gui6 makes needless"
# The About box's links open with xdg-open.
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -qE "(^|, )xdg-utils( |,|$)" <<<"$recommends" || fail "Recommends lacks xdg-utils: '$recommends'"

# lintian, as a Debian maintainer runs it: no error, no warning, and none of its
# hardening remarks, whatever their level.
if [ "$flavour" = sanitizer ]; then
  echo "lintian: left to the normal build"
else
  lintian_report=$(lintian --tag-display-limit 0 --display-info "$deb" 2>&1)
  if grep -qE '^[EW]: ' <<<"$lintian_report" || grep -qE '^[A-Z]: [^ ]+: hardening-' <<<"$lintian_report"; then
    fail "lintian finds fault with the package:"$'\n'"$lintian_report"
  fi
fi
dpkg-deb -I "$deb" | grep -q "^ Package: kvz-color-editor$" || fail "dpkg-deb -I names another package"

# The unpacked programs run on the system's libraries, with no path into the build.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
for program in kvz-color kvz-color-editor; do
  if readelf -d "$root/usr/bin/$program" | grep -qE 'R(UN)?PATH'; then
    fail "$program keeps a library search path: $(readelf -d "$root/usr/bin/$program" | grep -E 'R(UN)?PATH')"
  fi
done
said=$(env -u LD_LIBRARY_PATH "$root/usr/bin/kvz-color" --version 2>&1)
[ "$said" = "kvz-color $version" ] || fail "the unpacked kvz-color --version says '$said'"

# Each icon has the size of the folder it is in, and an alpha channel (PNG colour
# type 6) for its transparent background.
for size in "${icon_sizes[@]}"; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/kvz-color-editor.png
  [ -f "$icon" ] || continue
  header=$(od -An -tx1 -j16 -N10 "$icon" | tr -d ' \n')
  [ "$header" = "$(printf '%08x%08x0806' "$size" "$size")" ] \
    || fail "$icon is not ${size}x${size} with 8-bit RGBA (IHDR $header)"
done
svg=$root/usr/share/icons/hicolor/scalable/apps/kvz-color-editor.svg
[ ! -f "$svg" ] || grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" || fail "$svg is no SVG"

# The licence in Debian's machine-readable form, and a changelog whose newest entry
# is this version.
doc=$root/usr/share/doc/kvz-color-editor
if [ -f "$doc/copyright" ]; then
  head -n 1 "$doc/copyright" | grep -qxF "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    || fail "the copyright file is not machine-readable: $(head -n 1 "$doc/copyright")"
  grep -qxF "License: MIT" "$doc/copyright" || fail "the copyright file names no MIT licence"
  grep -qE "^Files: .*resources/BITMAP_1\.bmp.*resources/MAINICON\.png" "$doc/copyright" \
    || fail "the copyright file does not list the template picture and the icon"
fi
if [ -f "$doc/changelog.gz" ]; then
  newest=$(gzip -dc "$doc/changelog.gz" | head -n 1)
  [[ $newest == "kvz-color-editor ($version) "* ]] || fail "the changelog's newest entry is not $version: $newest"
fi

# The installed man pages open as man opens them.
for page in kvz-color kvz-color-editor; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -q "^NAME$" \
    || fail "the installed $page.1.gz does not render"
done

# Reproducible: every file dated from the changelog's newest entry, and the package made
# again, later, from files dated anew (as a rebuild leaves them) the same to the byte.
signed=$(gzip -dc "$doc/changelog.gz" | sed -n 's/^ -- .*  \([A-Z][a-z][a-z], .*\)$/\1/p' | head -n 1)
released=$(date -u -d "$signed" '+%Y-%m-%d %H:%M:%S')
dates=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time --utc | awk '{print $4 " " $5}' | sort -u)
[ "$dates" = "$released" ] || fail "the package's files are not all dated $released: $(echo $dates | head -c 200)"
# ar shows the minute, in local time.
members=$(TZ=UTC ar tv "$deb" | awk '{print $4 " " $5 " " $7 " " $6}' | sort -u)
[ "$(wc -l <<<"$members")" -eq 1 ] && [ "$(date -u -d "$members UTC" '+%F %H:%M' 2>/dev/null)" = "${released%:*}" ] ||
  fail "the package's members are not dated $released: $members"
find "$build" -maxdepth 1 -type f -name 'kvz-color*' -exec touch {} +
find "$build/man" "$build/debian" "$build/doc" -type f -exec touch {} +
sleep 1
if cpack --config "$build/CPackConfig.cmake" -B "$scratch/again" >"$scratch/cpack-again.log" 2>&1; then
  cmp -s "$deb" "$scratch/again/$(basename "$deb")" || fail "the package built again differs from the first"
else
  fail "cpack fails the second time:"$'\n'"$(cat "$scratch/cpack-again.log")"
fi

# `uninstall`, after the package was built: CPack's own installs for the package did not
# count as the user's, so it removes exactly what `cmake --install` put in the prefix.
if [ -e "$manifest" ]; then
  listed=$(sed "s|^$prefix/|./|" "$manifest" | sort)
  [ "$listed" = "$installed" ] ||
    fail "the list of installed files is not what cmake --install installed:"$'\n'"$(diff <(echo "$installed") <(echo "$listed") | grep '^[<>]' | head)"
else
  fail "cmake --install listed nothing for uninstall in $manifest"
fi
staged=$(find "$scratch/out/_CPack_Packages" -type f | sort)
if cmake --build "$build" --target uninstall >"$scratch/uninstall.log" 2>&1; then
  [ -z "$(cd "$prefix" && find . -type f)" ] || fail "uninstall left files behind: $(cd "$prefix" && find . -type f | head -n 5)"
  [ -e "$prefix/share/doc/kvz-color-editor" ] && fail "uninstall left the folder share/doc/kvz-color-editor"
  [ "$(find "$scratch/out/_CPack_Packages" -type f | sort)" = "$staged" ] || fail "uninstall removed files of the package's"
  [ -e "$manifest" ] && fail "uninstall kept its list of installed files"
else
  fail "the uninstall target fails:"$'\n'"$(cat "$scratch/uninstall.log")"
fi

[ $status -eq 0 ] && echo "PASS: $(basename "$deb"): Depends: $depends; Recommends: $recommends"
exit $status
