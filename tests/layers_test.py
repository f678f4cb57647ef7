#!/usr/bin/env python3
"""The layers call only downwards: no static library of a lower layer uses a symbol that a
higher layer's library defines. Usage: layers_test.py LIB... (lowest layer first)."""
import subprocess
import sys


def symbols(lib, flag):
    out = subprocess.run(["nm", "-g", "--format=posix", flag, lib], capture_output=True,
                         text=True, check=True).stdout
    found = set()
    for line in out.splitlines():
        parts = line.split()
        # "name type [value size]"; archive member headers end with ':'.
        if len(parts) >= 2 and not parts[0].endswith(":"):
            found.add(parts[0])
    return found


def main(libs):
    defined = [symbols(lib, "--defined-only") for lib in libs]
    undefined = [symbols(lib, "--undefined-only") for lib in libs]
    faults = 0
    for low in range(len(libs)):
        for high in range(low + 1, len(libs)):
            upward = sorted(undefined[low] & defined[high])
            for name in upward[:5]:
                print(f"{libs[low]} uses {name} of the higher layer {libs[high]}")
            faults += len(upward)
    if not any(defined):
        print("no symbols read: is nm installed?")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
