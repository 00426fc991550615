#!/usr/bin/env bash
# complete.sh COMPLETION_FILE WORD... : loads the completion file as bash
# does, completes the last word of the command line WORD... and prints the
# candidates, one a line, sorted.
set -u
source "$1"
shift
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
function=$(complete -p "$1" | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
COMPREPLY=()
"$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]:-}"
printf '%s\n' "${COMPREPLY[@]}" | sort
