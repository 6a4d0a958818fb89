#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A program for desktop entries in the tests: writes its other arguments,
# one a line, into the file named by its first.
marker="$1"
shift
printf '%s\n' "$@" > "$marker.part" && mv "$marker.part" "$marker"
