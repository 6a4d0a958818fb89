# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when the executable holds the name of the preference with which the
tests put their own signing key in place of the release key: the program
must have no way to read it, in any build.

usage: release_key_only.py EXECUTABLE
"""
import sys

PREFERENCE = "UpdateSigningPublicKey"


def main():
    path = sys.argv[1]
    try:
        with open(path, "rb") as handle:
            program = handle.read()
    except OSError as error:
        print(f"{path}: {error.strerror} (build the target quillmarsh first)")
        return 1
    found = False
    # Qt keeps its string literals in UTF-16.
    for encoding in ("ascii", "utf-16-le"):
        if PREFERENCE.encode(encoding) in program:
            print(f"{path} holds {PREFERENCE} in {encoding}: the program can read a signing key of the tests")
            found = True
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
