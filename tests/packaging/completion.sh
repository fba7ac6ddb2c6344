#!/bin/bash
# completion.sh SCRIPT: loads the bash completion of kvz-color as bash-completion
# does, types a few command lines and compares what Tab offers.
# Exits 77 (skipped) when bash-completion is not installed.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

script=$1
framework=/usr/share/bash-completion/bash_completion
if [ ! -r "$framework" ]; then
  echo "SKIP: bash-completion is not installed"
  exit 77
fi
# shellcheck disable=SC1090
source "$framework"
# shellcheck disable=SC1090
source "$script" || { echo "FAIL: $script does not load"; exit 1; }
if ! complete -p kvz-color 2>/dev/null | grep -q -- '-F _kvz_color'; then
  echo "FAIL: $script registers no completion for kvz-color"
  exit 1
fi

# File names come from a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir roms
touch Kavazor.bin preview.png red.ips red.bps

# shellcheck source=offered.sh
source "$here/offered.sh"

status=0
check() {
  local line=$1 expected=$2 actual
  actual=$(offered "$line")
  if [ "$actual" != "$expected" ]; then
    echo "FAIL: '$line<Tab>' offers '$actual', expected '$expected'"
    status=1
  fi
}

# Commands and the program's options.
check 'kvz-color ' 'apply checksum diff export info patch show'
check 'kvz-color pa' 'patch'
check 'kvz-color --v' '--version'
# Each command's options.
check 'kvz-color show Kavazor.bin --' '--extended --help --json'
check 'kvz-color patch Kavazor.bin red --preset opp1 --' '--bps --fix-checksum --help --ips --preset'
check 'kvz-color export preview.png --' '--help --levels --preset'
check 'kvz-color checksum Kavazor.bin -' '--fix --help'
check 'kvz-color diff Kavazor.bin Kavazor.bin red.bps --' '--delta --help --linear'
# Slot names, preset names and the levels.
check 'kvz-color patch Kavazor.bin op' 'opponent1 opponent2 opponent3'
check 'kvz-color patch Kavazor.bin ext2' 'ext2 ext20 ext21 ext22 ext23 ext24'
check 'kvz-color patch --fix-checksum Kavazor.bin y' 'yellow'
check 'kvz-color patch Kavazor.bin red --preset opp' 'opp1 opp2 opp3 opponent1 opponent2 opponent3'
check 'kvz-color export preview.png --preset y' 'yellow'
check 'kvz-color export preview.png --preset=y' 'yellow'
check 'kvz-color export --levels=measured preview.png --preset opp1 -' '--help --levels --preset'
check 'kvz-color export preview.png --levels ' 'linear measured'
# Colours are typed, not offered.
check 'kvz-color patch Kavazor.bin red 0EEE ' ''
# File names, by what each place takes.
check 'kvz-color show ' 'Kavazor.bin preview.png red.bps red.ips roms'
check 'kvz-color export ' 'preview.png roms'
check 'kvz-color patch Kavazor.bin red --preset opp1 --ips ' 'red.ips roms'
check 'kvz-color patch Kavazor.bin red --bps r' 'red.bps roms'
check 'kvz-color apply Kavazor.bin red.bps K' 'Kavazor.bin'
check 'kvz-color diff Kavazor.bin Kavazor.bin red.bps ' ''
check 'kvz-color diff --delta Kavazor.bin K' 'Kavazor.bin'

[ $status -eq 0 ] && echo "PASS: the completion offers what each place takes"
exit $status
