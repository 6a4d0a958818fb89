#!/bin/sh
# Writes $1 to standard output and $2 to standard error, then exits with $3.
printf '%s' "$1"
printf '%s' "$2" >&2
exit "$3"
