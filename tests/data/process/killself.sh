#!/bin/sh
# Ends itself with the signal named in $1.
kill -"$1" $$
