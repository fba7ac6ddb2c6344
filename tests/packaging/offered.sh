# Sourced by the completion tests, after bash-completion and the completion script.
# offered LINE: what Tab offers at the end of LINE, sorted, on one line.
offered() {
  local line=$1
  local -a words
  read -r -a words <<<"$line"
  [[ $line == *' ' ]] && words+=("")
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _kvz_color kvz-color "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort -u | paste -sd ' '
}
