#!/usr/bin/python3
"""The results of the calculation computed independently with gmpy2 (MPFR's Python binding), step by
step: every operation rounded to a 64-bit significand, ties to even, in the extended format's exponent
range; the constants the extended values nearest their decimals; each result rounded to double when stored;
each need the stored double times the double CAP, in extended, then to double.

    reference.py [--sha256 FILE] TABLE [TABLE...]   checks tables printed by results_table ('-' reads
                                    standard input); FILE receives the SHA-256 of what was read
    reference.py --entry SEX HEIGHT WEIGHT AGE CAP   prints one entry's six results

A table line holds sex, height, weight and age, then for each CAP the six stored doubles, each as
hexadecimal and as its text, hex=text."""

import functools
import hashlib
import sys

import gmpy2
from gmpy2 import mpfr

EXTENDED = gmpy2.context(precision=64, emin=-16444, emax=16384, subnormalize=True,
                         round=gmpy2.RoundToNearest)
gmpy2.set_context(EXTENDED)

CAPS = (1.375, 1.56, 1.64, 1.82)
CONSTANTS = {
    "M": ("258.837", "13.7516", "500.33", "6.755", "66.473", "13.707", "492.3", "6.673", "77.607"),
    "F": ("230.157", "9.5634", "184.96", "4.6756", "655.0955", "9.74", "172.9", "4.737", "667.051"),
}
K = {sex: [mpfr(decimal) for decimal in values] for sex, values in CONSTANTS.items()}
E_WEIGHT, E_HEIGHT, E_AGE = mpfr("0.48"), mpfr("0.5"), mpfr("-0.13")
HUNDRED = mpfr(100)


def stored(x):
    """Rounded to double, nearest, ties to even."""
    return float(mpfr(x, 53))


@functools.lru_cache(maxsize=None)
def power(base, exponent):
    # The formulas' exponents are never integers: always e^(exponent x ln base). A table repeats its
    # weights, heights and ages many times over: each power is computed once.
    return gmpy2.exp(mpfr(exponent) * gmpy2.log(mpfr(base)))


def linear(weight, height, age, a, b, c, d):
    u = mpfr(weight) * a
    v = mpfr(height) * b
    v = v / HUNDRED
    u = u + v
    w = mpfr(age) * c
    u = u - w
    return u + d


def metabolisms(sex, height, weight, age):
    k = K[sex]
    t1 = power(weight, E_WEIGHT) * k[0]
    t2 = t1 * power(mpfr(height) / HUNDRED, E_HEIGHT)
    black = stored(t2 * power(age, E_AGE))
    harris = stored(linear(weight, height, age, *k[1:5]))
    roza = stored(linear(weight, height, age, *k[5:9]))
    return black, harris, roza


def results(sex, height, weight, age, cap):
    base = metabolisms(sex, height, weight, age)
    return list(base) + [stored(mpfr(value) * mpfr(cap)) for value in base]


def text(value):
    """The general format with at most 15 significant digits, a comma for the decimal point; below 1e-4
    and from 1e15 on, an exponent after a capital E, with its sign only when negative (-4,1633E-17)."""
    mantissa, letter, exponent = ("%.15G" % value).partition("E")
    shown = mantissa + letter + (str(int(exponent)) if letter else "")
    return shown.replace(".", ",")


def check(lines, name, digest):
    entries = mismatches = 0
    for number, line in enumerate(lines, 1):
        digest.update(line.encode("utf-8"))
        fields = line.split()
        if not fields:
            continue
        sex, height, weight, age = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
        values = fields[4:]
        if len(values) != 6 * len(CAPS):
            print(f"{name}:{number}: {len(values)} values instead of {6 * len(CAPS)}")
            return entries, mismatches + 1
        base = metabolisms(sex, height, weight, age)
        for i, cap in enumerate(CAPS):
            expected = list(base) + [stored(mpfr(value) * mpfr(cap)) for value in base]
            for j, want in enumerate(expected):
                hex_text, shown = values[6 * i + j].split("=")
                if float.fromhex(hex_text) != want or shown != text(want):
                    mismatches += 1
                    if mismatches <= 10:
                        print(f"{name}:{number}: {sex} {height} cm {weight} kg age {age} CAP {cap} value {j}:"
                              f" {values[6 * i + j]}, reference {want.hex()}={text(want)}")
        entries += 1
    return entries, mismatches


def main(argv):
    if len(argv) == 7 and argv[1] == "--entry":
        for value in results(argv[2], int(argv[3]), int(argv[4]), int(argv[5]), float(argv[6])):
            print(value.hex(), text(value))
        return 0
    sha_file = None
    if len(argv) >= 3 and argv[1] == "--sha256":
        sha_file = argv[2]
        argv = argv[:1] + argv[3:]
    if len(argv) < 2:
        print(__doc__)
        return 2
    failed = False
    digest = hashlib.sha256()
    for name in argv[1:]:
        stream = sys.stdin if name == "-" else open(name, encoding="utf-8")
        with stream:
            entries, mismatches = check(stream, name, digest)
        print(f"{name}: {entries} entries, {entries * 6 * len(CAPS)} values:"
              f" {mismatches} differ from the reference")
        failed = failed or mismatches != 0 or entries == 0
    if sha_file:
        with open(sha_file, "w", encoding="utf-8") as out:
            out.write(digest.hexdigest() + "\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
