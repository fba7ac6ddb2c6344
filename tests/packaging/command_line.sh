#!/bin/bash
# command_line.sh KVZ_COLOR EDITOR COMPLETION MAN_DIR: the command lines are documented
# in one place, the programs' own --help, and the man pages and kvz-color's bash
# completion are held against it:
# - kvz-color's commands, and each command's options, as the man page's COMMANDS
#   section names them and as Tab offers them; the program's options as the man
#   page's OPTIONS section names them;
# - the slots, the presets and the levels Tab offers, as --help lists them (the levels
#   as the refusal of an unknown one lists them);
# - the editor's options, as its man page's OPTIONS section names them.
# Exits 77 (skipped) when bash-completion is not installed.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

kvz_color=$1
editor=$2
completion=$3
man_dir=$4
framework=/usr/share/bash-completion/bash_completion
if [ ! -r "$framework" ]; then
  echo "SKIP: bash-completion is not installed"
  exit 77
fi
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
words() { tr -s ' ,\n' '\n' | sed '/^$/d' | sort -u | paste -sd ' '; }
# Names like ext1 ... ext24 written out.
expand_ranges() { perl -pe 's/\b([a-z]+)(\d+) \.\.\. \1(\d+)\b/join(" ", map { "$1$_" } $2 .. $3)/ge'; }

# --- What --help says -------------------------------------------------------------
help=$("$kvz_color" --help)
# long_options TEXT: the long options of a help text's Options table.
long_options() { sed -n '/^Options:/,/^$/p' | grep -oE '^ +(-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+' | words; }
section() { sed -n "/^$1/,/^\$/p" | sed 1d; }
commands=$(section 'Commands:' <<<"$help" | grep -oE '^  [a-z]+ ' | words)
program_options=$(long_options <<<"$help")
[ -n "$commands" ] || fail "kvz-color --help lists no commands"
declare -A command_options
for command in $commands; do
  command_options[$command]=$("$kvz_color" "$command" --help | long_options | tr ' ' '\n' |
    grep -vxF -e --help -e --version | words)
done
slots=$(section 'Slots:' <<<"$help" | grep -E '^  [a-z]' | expand_ranges | words)
presets=$(sed -n '/^Presets/,/^$/p' <<<"$help" | sed 1d | grep -oE '\b(black|blue|red|green|yellow|opp[0-9]|opponent[0-9]( \.\.\. opponent[0-9])?)\b' |
  expand_ranges | words)
levels=$("$kvz_color" export "$(mktemp -u)".png --preset black --levels none 2>&1 | sed -n 's/.*: use \(.*\)$/\1/p' | sed 's/ or / /' | words)
[ -n "$slots" ] && [ -n "$presets" ] && [ -n "$levels" ] || fail "cannot read the slots, presets or levels from kvz-color: '$slots' '$presets' '$levels'"

# --- The man page -------------------------------------------------------------------
# The page's text without font changes, escaped hyphens plain.
plain_page() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$1"; }
page=$(plain_page "$man_dir/kvz-color.1")
man_section() { awk -v name="$1" '/^\.SH/ { inside = ($0 == ".SH " name); next } inside' <<<"$page"; }
man_commands=$(man_section COMMANDS | sed -nE 's/^\.BI? "([a-z]+) .*/\1/p' | words)
[ "$man_commands" = "$commands" ] || fail "the man page's commands '$man_commands' are not --help's '$commands'"
for command in $commands; do
  # From the command's first entry to the next command's.
  documented=$(man_section COMMANDS | awk -v name="$command" '
    /^\.BI? "[a-z]+ / { split($2, word, " "); current = substr(word[1], 2) }
    current == name' | grep -oE -- '--[a-z-]+' | words)
  [ "$documented" = "${command_options[$command]}" ] ||
    fail "the man page gives $command the options '$documented'; --help gives '${command_options[$command]}'"
done
man_options=$(man_section OPTIONS | grep -oE -- '--[a-z-]+' | words)
[ "$man_options" = "$program_options" ] || fail "the man page's OPTIONS are '$man_options'; --help's '$program_options'"

editor_options=$("$editor" --help | long_options)
editor_page=$(plain_page "$man_dir/kvz-color-editor.1")
editor_man_options=$(awk '/^\.SH/ { inside = ($0 == ".SH OPTIONS"); next } inside' <<<"$editor_page" | grep -oE -- '--[a-z-]+' | words)
[ -n "$editor_options" ] && [ "$editor_man_options" = "$editor_options" ] ||
  fail "the editor's man page has the options '$editor_man_options'; its --help '$editor_options'"

# --- The completion -----------------------------------------------------------------
# shellcheck disable=SC1090
source "$framework"
# shellcheck disable=SC1090
source "$completion" || { echo "FAIL: $completion does not load"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
# shellcheck source=offered.sh
source "$here/offered.sh"
expect() { # what, line, expected
  local actual
  actual=$(offered "$2")
  [ "$actual" = "$3" ] || fail "Tab offers $1 '$actual'; --help gives '$3'"
}
expect "the commands" 'kvz-color ' "$commands"
expect "the program's options" 'kvz-color --' "$program_options"
for command in $commands; do
  expect "$command the options" "kvz-color $command x --" "$(echo "${command_options[$command]} --help" | words)"
done
expect "the slots" 'kvz-color patch x.bin ' "$slots"
expect "the presets" 'kvz-color patch x.bin red --preset ' "$presets"
expect "the levels" 'kvz-color export x.png --levels ' "$levels"

[ $status -eq 0 ] && echo "PASS: the man pages and the completion agree with --help"
exit $status
