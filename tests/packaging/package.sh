#!/bin/bash
# package.sh BUILD_DIR VERSION: builds the .deb from the built tree with CPack in a
# scratch folder, then looks at it as dpkg and a user would: its files, its
# dependencies, and kvz-color run from the unpacked files against the system's Qt.
# Exits 77 (skipped) when the Debian tools are not installed.
set -u

build=$1
version=$2
for tool in cpack dpkg-deb dpkg-shlibdeps readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (packages cmake, dpkg-dev, binutils)"
    exit 77
  fi
done

scratch=$build/package-test
rm -rf "$scratch"
mkdir -p "$scratch"
if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  echo "FAIL: cpack could not build the package:"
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
)
for size in 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/kvz-color-editor.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done

# The dependencies dpkg-shlibdeps found, and the plugin package named by hand.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libpng16-16 libdivsufsort3 libc6 qt6-qpa-plugins; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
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

# Each icon has the size of the folder it is in.
for size in 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/kvz-color-editor.png
  [ -f "$icon" ] || continue
  header=$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')
  [ "$header" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "$icon is not ${size}x${size} (IHDR $header)"
done

# The installed man pages open as man opens them.
for page in kvz-color kvz-color-editor; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -q "^NAME$" \
    || fail "the installed $page.1.gz does not render"
done

[ $status -eq 0 ] && echo "PASS: $(basename "$deb"): Depends: $depends"
exit $status
