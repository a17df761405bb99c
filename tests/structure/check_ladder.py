#!/usr/bin/env python3
"""Checks that the folders under src/ form a ladder.

From the bottom: core, platform, placement, widget, menu, prefs, app. A file
may include headers of its own folder and of the folders below it, never of
a folder above it (calls up the ladder go through core/Hooks.h). Every
source file must sit in one of these folders. core, at the bottom, makes no
OS calls and uses no Qt: it may not include Qt, X11, POSIX or file-stream
headers.

    check_ladder.py path/to/src

Prints each offending line as "file:line: #include ..." with the reason and
exits 1 when there is any; prints a one-line summary and exits 0 otherwise.
"""

import pathlib
import re
import sys

LADDER = ["core", "platform", "placement", "widget", "menu", "prefs", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>')
# System headers core may not use: Qt, X11, POSIX and the file streams.
NOT_IN_CORE = re.compile(r'^(Q|X11/|sys/|unistd\.h$|fcntl\.h$|dirent\.h$|filesystem$|fstream$)')
SOURCES = {".h", ".hpp", ".cpp", ".cc"}


def offences(src):
    found = []
    checked = 0
    for path in sorted(p for p in src.rglob("*") if p.suffix in SOURCES):
        relative = path.relative_to(src)
        folder = relative.parts[0] if len(relative.parts) > 1 else ""
        if folder not in LADDER:
            found.append(f"{relative}: not in a folder of the ladder ({', '.join(LADDER)})")
            continue
        rank = LADDER.index(folder)
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            system = SYSTEM_INCLUDE.match(line)
            if system and folder == "core" and NOT_IN_CORE.match(system.group(1)):
                found.append(f"{relative}:{number}: {line.strip()}  "
                             "(core makes no OS calls and uses no Qt)")
                continue
            match = INCLUDE.match(line)
            if not match:
                continue
            checked += 1
            target = match.group(1).split("/")[0]
            if target in LADDER and LADDER.index(target) > rank:
                below = ", ".join(LADDER[: rank + 1])
                found.append(f"{relative}:{number}: {line.strip()}  "
                             f"({folder} may include only {below})")
    return found, checked


def main(argv):
    if len(argv) != 2:
        print("usage: check_ladder.py path/to/src", file=sys.stderr)
        return 2
    src = pathlib.Path(argv[1])
    if not src.is_dir():
        print(f"no folder {src}", file=sys.stderr)
        return 2
    found, checked = offences(src)
    for offence in found:
        print(offence)
    if found:
        print(f"{len(found)} include(s) break the ladder {' -> '.join(LADDER)}")
        return 1
    print(f"ladder {' -> '.join(LADDER)}: {checked} includes, none runs up")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
