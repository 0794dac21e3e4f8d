#!/usr/bin/env python3
"""Writes the inputs that once broke a reader into fuzz/regressions/<target>/.

These are generated rather than found by the fuzzer (libFuzzer rarely grows inputs this large),
and kept in git so that the replay tests run them in every build. Rerunning the script rewrites
them identically.
"""

import json
import pathlib

REGRESSIONS = pathlib.Path(__file__).resolve().parent / "regressions"


def write(target, name, content):
    folder = REGRESSIONS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(content)


def nested_arrays(depth):
    return b"[" * depth + b"]" * depth


def main():
    # A "file" payload with one member 55,000 arrays deep: copying the payload recursed once per
    # level and overflowed the stack.
    head = json.dumps({"type": "file", "path": "/home/ada/a.txt", "name": "a.txt", "isDirectory": False,
                       "size": 3, "modified": "2024-05-01T09:30:12.345"}, separators=(",", ":")).encode()
    write("clipboard", "file-member-nested-55000.json", head[:-1] + b',"extra":' + nested_arrays(55000) + b"}")

    # A "multiple_files" payload whose entry, 66,000 arrays deep, is no object: writing it into the
    # error message recursed once per level and overflowed the stack.
    write("clipboard", "multiple-files-entry-nested-66000.json",
          b'{"type":"multiple_files","files":[' + nested_arrays(66000) + b"]}")

    # A config.json with 100,000 members: reading took time quadratic in the number of members
    # (about 38 seconds).
    members = b",".join(b'"m%05d":%d' % (i, i % 10) for i in range(100000))
    write("config", "members-100000.json", b'{"selectedTheme":"Dark",' + members + b"}")


if __name__ == "__main__":
    main()
