#!/usr/bin/env python3
"""Writes calendar/LunarCorrections.cpp: the compressed day corrections of the
low-precision solar-term and new-moon formulas.

The digits come from the calendar's own solvers (tools/GenLunarDigits.cpp): for each
event of the low-precision span, the civil day of the full solver (Beijing local mean time
before 1929, UTC+8 from then on) compared with the low-precision day; the new moons that
start the months bounding the renumbered historical periods are held on those months'
recorded first days. This script compresses them with the replacement letters that
SSQ_class::ExpandCorrections expands, checks the round trip and writes the table.

Usage:
  cmake --build <build dir> --target gen_lunar_digits
  python3 tools/gen_lunar_corrections.py <build dir>/bin/gen_lunar_digits calendar/LunarCorrections.cpp
"""
import hashlib
import os
import subprocess
import sys

# The letters in expansion order; each stands for a run of digits.
REPLACEMENTS = [
    ("J", "00"), ("I", "000"), ("H", "0000"), ("G", "00000"), ("t", "02"), ("s", "002"),
    ("r", "0002"), ("q", "00002"), ("p", "000002"), ("o", "0000002"), ("n", "00000002"),
    ("m", "000000002"), ("l", "0000000002"), ("k", "01"), ("j", "0101"), ("i", "001"),
    ("h", "001001"), ("g", "0001"), ("f", "00001"), ("e", "000001"), ("d", "0000001"),
    ("c", "00000001"), ("b", "000000001"), ("a", "0000000001"), ("A", "0" * 60),
    ("B", "0" * 50), ("C", "0" * 40), ("D", "0" * 30), ("E", "0" * 20), ("F", "0" * 10),
]
PIECE = 100
QI_DIGITS = 7567
SHUO_DIGITS = 16598
SOURCES = ["calendar/Eph0.cpp", "calendar/Eph0Series.cpp", "calendar/Lunar.h",
           "calendar/Lunar.cpp", "calendar/CivilDay.h", "tools/GenLunarDigits.cpp"]


def compress(digits):
    """Shortest text that expands to digits (dynamic programming over token choices)."""
    tokens = [(d, d) for d in "012"] + [(letter, run) for letter, run in REPLACEMENTS]
    n = len(digits)
    best = [0] + [None] * n
    choice = [None] * (n + 1)
    for i in range(1, n + 1):
        for letter, run in tokens:
            j = i - len(run)
            if j >= 0 and best[j] is not None and digits[j:i] == run:
                if best[i] is None or best[j] + 1 < best[i]:
                    best[i] = best[j] + 1
                    choice[i] = (j, letter)
    out = []
    i = n
    while i > 0:
        j, letter = choice[i]
        out.append(letter)
        i = j
    return "".join(reversed(out))


def expand(text):
    for letter, run in REPLACEMENTS:
        text = text.replace(letter, run)
    return text


def pieces(text):
    return [text[i:i + PIECE] for i in range(0, len(text), PIECE)] or [""]


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def emit(name, parts, digits, lines):
    lines.append(f"// {digits} digits, {sum(len(p) for p in parts)} characters compressed.")
    lines.append(f"const char* const {name}Pieces[] = {{")
    for p in parts:
        lines.append(f'    "{p}",')
    lines.append("};")
    lines.append(f"const int {name}PieceCount = {len(parts)};")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tool, out = sys.argv[1], sys.argv[2]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    res = subprocess.run([tool], check=True, capture_output=True, text=True)
    qi, shuo = res.stdout.split()
    if len(qi) != QI_DIGITS or len(shuo) != SHUO_DIGITS:
        sys.exit(f"unexpected digit counts {len(qi)}, {len(shuo)}")
    qi_text, shuo_text = compress(qi), compress(shuo)
    if expand(qi_text) != qi or expand(shuo_text) != shuo:
        sys.exit("compression does not round-trip")

    lines = [
        "// GENERATED FILE - do not edit by hand.",
        "// Generator: tools/gen_lunar_corrections.py with tools/GenLunarDigits.cpp",
        "// Input: this program's own solvers (the full solar-longitude and elongation solvers",
        "// against the low-precision formulas), built from:",
    ]
    for s in SOURCES:
        lines.append(f"//   {s} sha256 {sha256(os.path.join(root, s))}")
    lines += [
        "// Regenerate: cmake --build <build> --target gen_lunar_digits &&",
        "//   python3 tools/gen_lunar_corrections.py <build>/bin/gen_lunar_digits "
        "calendar/LunarCorrections.cpp",
        "//",
        "// One digit per event from the end of the fit tables to 1960: '0' none, '1' the event",
        "// falls a day later than the low-precision formula says, '2' a day earlier; the day",
        "// is the civil day in Beijing local mean time before 1929 and in UTC+8 from 1929 on.",
        '#include "calendar/Lunar.h"',
        "",
    ]
    emit("ShuoCorr", pieces(shuo_text), len(shuo), lines)
    lines.append("")
    emit("QiCorr", pieces(qi_text), len(qi), lines)
    lines.append("")
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
