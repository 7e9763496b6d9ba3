#!/usr/bin/env python3
"""Builds the program's string table from resources/strings/*.txt.

Each data line is `<id><TAB><text>`: the id a decimal number 0-65535, the text the rest of the
line with the C escapes \\n, \\t, \\r, \\", \\\\ and \\xHH. Lines starting with '#' and blank lines are
ignored. Texts are single bytes in Windows-1252: a file written in UTF-8 is converted, any other
file is taken byte for byte. An id given twice, anywhere, stops the build.

Usage: GenStringTable.py OUTPUT.cpp FILE.txt...
"""
import os
import sys

ESCAPES = {"n": b"\n", "t": b"\t", "r": b"\r", '"': b'"', "\\": b"\\", "'": b"'"}


def fail(where, message):
    sys.stderr.write(f"{where}: error: {message}\n")
    sys.exit(1)


def to_1252(raw, where):
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw  # already single bytes
    try:
        return text.encode("cp1252")
    except UnicodeEncodeError as e:
        fail(where, f"character {text[e.start]!r} has no Windows-1252 code")


def unescape(raw, where):
    out = bytearray()
    i = 0
    while i < len(raw):
        c = raw[i:i + 1]
        if c != b"\\":
            out += c
            i += 1
            continue
        if i + 1 >= len(raw):
            fail(where, "the text ends in a lone backslash")
        e = chr(raw[i + 1])
        if e in ESCAPES:
            out += ESCAPES[e]
            i += 2
        elif e == "x":
            digits = raw[i + 2:i + 4]
            try:
                if len(digits) != 2:
                    raise ValueError
                out.append(int(digits, 16))
            except ValueError:
                fail(where, "\\x needs two hexadecimal digits")
            i += 4
        else:
            fail(where, f"unknown escape \\{e}")
    if 0 in out:
        fail(where, "a text cannot hold a zero byte")
    return bytes(out)


def c_literal(data):
    parts = []
    for b in data:
        if b == 0x22 or b == 0x5C:
            parts.append("\\" + chr(b))
        elif 0x20 <= b < 0x7F and b != 0x3F:  # '?' escaped against trigraphs
            parts.append(chr(b))
        else:
            parts.append("\\%03o" % b)
    return '"' + "".join(parts) + '"'


def main():
    if len(sys.argv) < 2:
        fail("GenStringTable.py", "usage: GenStringTable.py OUTPUT.cpp FILE.txt...")
    output = sys.argv[1]
    table = {}
    for path in sorted(sys.argv[2:]):
        with open(path, "rb") as f:
            lines = f.read().split(b"\n")
        name = os.path.basename(path)
        for number, line in enumerate(lines, 1):
            where = f"{path}:{number}"
            line = line.rstrip(b"\r")
            if not line.strip() or line.lstrip().startswith(b"#"):
                continue
            idText, tab, raw = line.partition(b"\t")
            if not tab or not idText.isdigit():
                fail(where, "expected <id><TAB><text>")
            sid = int(idText)
            if sid > 65535:
                fail(where, f"string id {sid} is above 65535")
            if sid in table:
                fail(where, f"string id {sid} is already given at {table[sid][1]}")
            table[sid] = (unescape(to_1252(raw, where), where), f"{name}:{number}")

    rows = [f"    {{{sid}, {len(text)}, {c_literal(text)}}},"
            for sid, (text, _) in sorted(table.items())]
    if not rows:
        rows = ['    {0, 0, ""},']
    body = "\n".join(rows)
    content = f"""// Generated from resources/strings/*.txt by resources/GenStringTable.py. Do not edit.
#include "resources/StringTable.h"

const TResString gResStrings[] = {{
{body}
}};
const int gResStringCount = {len(table)};
"""
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    old = None
    if os.path.exists(output):
        with open(output, "r", encoding="ascii") as f:
            old = f.read()
    if old != content:
        with open(output, "w", encoding="ascii") as f:
            f.write(content)


if __name__ == "__main__":
    main()
