#!/usr/bin/env bash
# Writes the man page of one of the programs from its own --help and --version (help2man), so
# the page and the program never disagree:
#   make-man.sh PROGRAM "SHORT DESCRIPTION" OUTPUT.1.gz
# For brx the options of each command (brx COMMAND --help) follow in a section of their own.
set -euo pipefail
program=$1 summary=$2 output=$3
name=$(basename "$program")
include=$(mktemp)
trap 'rm -f "$include"' EXIT
{
    echo "[SEE ALSO]"
    if [ "$name" = brx ]; then echo ".BR brindlex (1)"; else echo ".BR brx (1)"; fi
    if [ "$name" = brx ]; then
        echo "[COMMANDS]"
        for command in $("$program" --help | awk '/^commands:/ { on = 1; next }
                                                  on && /^  [a-z]+  / { print $1 }'); do
            echo ".SS $command"
            echo ".nf"
            "$program" "$command" --help | sed -e 's/\\/\\e/g' -e 's/^[.'"'"']/\\\&&/'
            echo ".fi"
        done
    fi
} > "$include"
# The date of the last commit, so a rebuild of the same sources makes the same page.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$(dirname "$0")" log -1 --format=%ct 2>/dev/null ||
    date +%s)} \
    help2man --no-info --no-discard-stderr --name="$summary" --include="$include" \
    --output="${output%.gz}" "$program"
gzip -n -9 -f "${output%.gz}"
