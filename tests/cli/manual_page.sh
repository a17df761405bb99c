#!/bin/bash
# The manual page as man and its tools read it: groff and man find nothing
# to warn about, and lexgrog (which makes the whatis database for apropos)
# finds its NAME line.
# Prints "PASS name" / "FAIL name: why" per check and "N passed, M failed".
#
#   tests/cli/manual_page.sh path/to/orrelis.1
set -u

if [ $# -ne 1 ]; then
    echo "usage: $0 path/to/orrelis.1" >&2
    exit 2
fi
page=$1
for tool in groff man lexgrog; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL setup: missing tool $tool (apt-get install man-db groff-base)"
        echo "0 passed, 1 failed"
        exit 1
    fi
done
passed=0
failed=0

# check NAME COMMAND...: PASS when the command prints nothing on either
# output and succeeds, else FAIL with what it printed.
quiet() {
    local name=$1 said
    shift
    said=$("$@" 2>&1 >/dev/null; echo "exit $?")
    if [ "$said" = "exit 0" ]; then
        echo "PASS $name"
        passed=$((passed + 1))
    else
        echo "FAIL $name: $(echo "$said" | tr '\n' ' ')"
        failed=$((failed + 1))
    fi
}

export LC_ALL=C.UTF-8 MANWIDTH=80
quiet groff_finds_no_fault groff -z -wall -b -man -Tutf8 "$page"
quiet man_finds_no_fault man --warnings=all -l "$page"

whatis=$(lexgrog "$page" 2>&1)
if [[ $whatis == *': "orrelis - '* ]]; then
    echo "PASS lexgrog_finds_name"
    passed=$((passed + 1))
else
    echo "FAIL lexgrog_finds_name: $whatis"
    failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
