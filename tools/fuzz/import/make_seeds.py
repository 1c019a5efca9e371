#!/usr/bin/env python3
"""Writes the seeds of the import fuzzer: a user record, a u32 length, results, a tutor."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from make_data_seeds import put, result, short  # noqa: E402


def user(tutor):
    b = bytearray(620)
    put(b, 0, struct.pack("<H", 1))
    put(b, 4, struct.pack("<i", 1))
    put(b, 8, short("ann", 19))
    put(b, 44, short("Ann", 31))
    put(b, 226, bytes([1, 1, 1, 1]))
    put(b, 232, struct.pack("<10i", *([2] * 10)))
    put(b, 312, short(tutor, 151))
    return bytes(b)


def seed(name, tutor, results, body):
    with open(os.path.join(HERE, "seeds", name), "wb") as f:
        f.write(user(tutor) + struct.pack("<I", len(results)) + results + body)


with open(os.path.join(HERE, "..", "tutor_file", "seeds", "old.tut"), "rb") as f:
    TUTOR = f.read()
RESULTS = result(1, 1, 45000.5, 7, 9) + result(1, 5, 45001.5, 80, 4) + result(1, 2, 45002.5, 9, 4)
seed("tutor.imp", "C:\\Pellivark\\Ladder.tut", RESULTS, TUTOR)
seed("user_file.imp", "User.dat", RESULTS, user("x"))
seed("shipped.imp", "Shipped.tut", RESULTS[:380], TUTOR)
# A name longer in UTF-8 than a Linux file name may be.
seed("long_name.imp", "\u00e9" * 147 + ".tut", RESULTS, TUTOR)
