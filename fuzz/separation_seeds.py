#!/usr/bin/env python3
"""Seeds for separation_fuzz: every layout size of the target's table, moved
by -8, -1, 0, +1 and +7 bytes, with each combination of the header's flags."""
import os
import sys

directory = sys.argv[1]
os.makedirs(directory, exist_ok=True)
body = bytes(range(0, 256, 7))
for layout in range(11):
    for delta in (0, 7, 8, 9, 15):
        for flags in (b'\x00\x00', b'\x01\x00', b'\x00\x01', b'\x01\x01'):
            seed = bytes([layout, delta]) + b'\x12\x34' + flags + b'\x01\x00' + body
            with open(os.path.join(directory, f'layout{layout}_{delta}_{flags.hex()}'), 'wb') as out:
                out.write(seed)
with open(os.path.join(directory, 'raw_small'), 'wb') as out:
    out.write(b'\x80\x00\x00\x01\x00')
