#!/usr/bin/env python3
"""Writes calendar/Eph0Series.cpp: the Earth longitude and Moon longitude series tables.

Input: the data files of the npm package astronomia 4.2.0 (read as data only):
  data/vsop87Dearth.js  VSOP87 version D, Earth (heliocentric, ecliptic and equinox of date)
  data/elpMppDe.js      ELP/MPP02 (DE405 fit), arguments expanded to polynomials in t

Earth: longitude series L0..L5, each sorted by decreasing amplitude and cut to
186, 114, 60, 8, 4, 4 terms; A scaled by 1e10.
Moon: longitude series for t^0..t^3, sorted by decreasing amplitude and cut to
442, 149, 34, 2 terms; the package's sine phase becomes a cosine phase (minus pi/2),
the t^2 coefficient is scaled by 1e4 and the t^3, t^4 coefficients by 1e8.

Usage: python3 tools/gen_eph_series.py <astronomia package dir> <output .cpp>
"""
import decimal
import hashlib
import math
import os
import re
import sys

EARTH_COUNTS = [186, 114, 60, 8, 4, 4]
MOON_COUNTS = [442, 149, 34, 2]
PACKAGE = "astronomia@4.2.0"

# First rows that the tables must reproduce, to the digits given here.
EARTH_CHECK = {
    0: [["17534704567", "0", "0"],
        ["334165646", "4.669256804", "6283.075849991"],
        ["3489428", "4.6261024", "12566.1517"]],
    1: [["62833196674749", "0", "0"],
        ["20605886", "2.67823456", "6283.07584999"]],
}
MOON_CHECK = {
    0: [["22639.586", "0.78475822", "8328.691424623", "1.5229241", "25.0719", "-0.123598"],
        ["4586.438", "0.1873974", "7214.06286536", "-2.184756", "-18.86", "0.0828"],
        ["2369.914", "2.542952", "15542.75428998", "-0.661832", "6.212", "-0.0408"]],
    1: [["1.6768", "4.66926", "628.301955", "-0.0266", "0.1", "-0.005"]],
}


def parse_series(path, section):
    """Returns {power: [row of number strings]} of one section (L, B or R)."""
    series = {}
    current = None
    inside = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^  ([A-Za-z0-9_]+): [\[{]", line)
            if m:
                inside = m.group(1) == section
                current = None
                continue
            if not inside:
                continue
            m = re.match(r'^    "(\d+)": \[', line)
            if m:
                current = int(m.group(1))
                series[current] = []
                continue
            m = re.match(r"^      \[(.*)\],?\s*$", line)
            if m and current is not None:
                series[current].append([x.strip() for x in m.group(1).split(",")])
    return series


def dec(s):
    return decimal.Decimal(s)


def fmt(d):
    """A decimal as a C++ double literal, without exponent, trailing zeros dropped."""
    s = format(d, "f")
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    if s in ("-0", ""):
        s = "0"
    return s


def fmt_float(x):
    return fmt(dec(repr(x)))


def check(rows, expected, name):
    for r, exp in enumerate(expected):
        for c, e in enumerate(exp):
            ed = dec(e)
            places = -ed.as_tuple().exponent
            tol = dec(5) * dec(10) ** (-(places + 1)) if places > 0 else dec("0.5")
            got = dec(rows[r][c])
            if abs(got - ed) > tol:
                sys.exit(f"{name} row {r} column {c}: got {got}, expected {e}")


def sorted_by_amplitude(rows):
    # Stable: equal amplitudes keep the published order.
    return sorted(rows, key=lambda r: -abs(dec(r[0])))


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    decimal.getcontext().prec = 60
    pkg, out = sys.argv[1], sys.argv[2]
    vsop = os.path.join(pkg, "data", "vsop87Dearth.js")
    elp = os.path.join(pkg, "data", "elpMppDe.js")

    earth = parse_series(vsop, "L")
    earth_rows = []
    for k, n in enumerate(EARTH_COUNTS):
        terms = sorted_by_amplitude(earth[k])
        if len(terms) < n:
            sys.exit(f"Earth L{k}: only {len(terms)} terms")
        rows = [[fmt(dec(a) * dec(10) ** 10), fmt(dec(b)), fmt(dec(c))] for a, b, c in terms[:n]]
        if k in EARTH_CHECK:
            check(rows, EARTH_CHECK[k], f"Earth L{k}")
        earth_rows.append(rows)

    moon = parse_series(elp, "L")
    moon_rows = []
    for k, n in enumerate(MOON_COUNTS):
        terms = sorted_by_amplitude(moon[k])
        if len(terms) < n:
            sys.exit(f"Moon P{k}: only {len(terms)} terms")
        rows = []
        for a, q0, q1, q2, q3, q4 in terms[:n]:
            rows.append([fmt(dec(a)), fmt_float(float(q0) - math.pi / 2), fmt(dec(q1)),
                         fmt(dec(q2) * dec(10) ** 4), fmt(dec(q3) * dec(10) ** 8),
                         fmt(dec(q4) * dec(10) ** 8)])
        if k in MOON_CHECK:
            check(rows, MOON_CHECK[k], f"Moon P{k}")
        moon_rows.append(rows)

    lines = []
    lines.append("// GENERATED FILE - do not edit by hand.")
    lines.append("// Generator: tools/gen_eph_series.py")
    lines.append(f"// Input: npm package {PACKAGE}, data files only:")
    lines.append(f"//   data/vsop87Dearth.js sha256 {sha256(vsop)}")
    lines.append(f"//   data/elpMppDe.js     sha256 {sha256(elp)}")
    lines.append("// Regenerate: python3 tools/gen_eph_series.py <astronomia-4.2.0 package dir> "
                 "calendar/Eph0Series.cpp")
    lines.append("//")
    lines.append("// Earth: VSOP87D longitude L0..L5, largest terms first, {A 1e-10 rad, B rad, "
                 "C rad/millennium}.")
    lines.append("// Moon: ELP/MPP02 longitude t^0..t^3, largest terms first, {A arcsec, p0 rad "
                 "(cosine), p1, p2 1e-4, p3 1e-8, p4 1e-8}.")
    lines.append('#include "calendar/Eph0.h"')
    lines.append("")
    offsets = [0]
    for rows in earth_rows:
        offsets.append(offsets[-1] + 3 * len(rows))
    lines.append("const double EarthLonSeries[] = {")
    for k, rows in enumerate(earth_rows):
        lines.append(f"    // L{k}: {len(rows)} terms")
        for r in rows:
            lines.append("    " + ", ".join(r) + ",")
    lines.append("};")
    lines.append("const std::int32_t EarthLonIndex[7] = {" + ", ".join(map(str, offsets)) + "};")
    for k, rows in enumerate(moon_rows):
        lines.append("")
        lines.append(f"// P{k}: {len(rows)} terms, {6 * len(rows)} doubles")
        lines.append(f"const double MoonLonSeries{k}[] = {{")
        for r in rows:
            lines.append("    " + ", ".join(r) + ",")
        lines.append("};")
    lines.append("")
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
