#!/usr/bin/env python3
"""What any local account sees of the processes that run: every command line in /proc/*/cmdline,
each distinct one written once (NULs as blanks) to <out>, until the file <stop> exists. The first
line, "VIGILANDO", is written once a first pass over all processes is done.

    vigia-procesos.py <out> <stop>

A process is read on every pass during its first second, so that one living a millisecond is seen;
older ones are read again every 200 passes, in case they start another program.
"""
import os
import sys
import time


def main():
    salida, parada = sys.argv[1], sys.argv[2]
    vistas = set()
    primera = {}
    pasadas = 0
    with open(salida, "wb") as f:
        while not os.path.exists(parada):
            ahora = time.monotonic()
            todas = pasadas % 200 == 0
            for p in os.listdir("/proc"):
                if not p.isdigit():
                    continue
                if not todas and ahora - primera.setdefault(p, ahora) > 1.0:
                    continue
                try:
                    with open("/proc/" + p + "/cmdline", "rb") as c:
                        linea = c.read()
                except OSError:
                    continue
                if linea and linea not in vistas:
                    vistas.add(linea)
                    f.write(linea.replace(b"\0", b" ").rstrip() + b"\n")
                    f.flush()
            if pasadas == 0:
                f.write(b"VIGILANDO\n")
                f.flush()
            pasadas += 1


main()
