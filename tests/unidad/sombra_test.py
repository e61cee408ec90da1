#!/usr/bin/env python3
"""The unity check on a planted shadow: a file-local helper with the name of another file's public
function. Built file by file the pair prints one value, built as one unit another; the check must
fail on it, and pass once the local helper has a name of its own.

Usage: sombra_test.py <check-unity.py> <c++ compiler>
"""
import os
import subprocess
import sys
import tempfile

LOCAL = """namespace tramonta
{
namespace
{
int Doble(int v)
{
    return v + 1;
}
} // namespace
int Siguiente(int v)
{
    return Doble(v);
}
} // namespace tramonta
"""

PUBLICA = """#include <cstdio>
namespace tramonta
{
long Doble(long v)
{
    return v * 2;
}
void Mostrar()
{
    std::printf("%ld\\n", static_cast<long>(Doble(21)));
}
} // namespace tramonta
int main()
{
    tramonta::Mostrar();
}
"""


def escribir(carpeta, nombre, texto):
    ruta = os.path.join(carpeta, nombre)
    with open(ruta, "w", encoding="utf-8") as f:
        f.write(texto)
    return ruta


def salida(compilador, carpeta, fuentes, programa):
    exe = os.path.join(carpeta, programa)
    subprocess.run([compilador, "-std=c++20", "-o", exe] + fuentes, check=True)
    return subprocess.run([exe], check=True, capture_output=True, text=True).stdout.strip()


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    comprobador, compilador = argv
    fallos = []
    with tempfile.TemporaryDirectory() as carpeta:
        local = escribir(carpeta, "local.cpp", LOCAL)
        publica = escribir(carpeta, "publica.cpp", PUBLICA)
        unidad = escribir(carpeta, "unidad.cpp", '#include "local.cpp"\n#include "publica.cpp"\n')

        por_archivo = salida(compilador, carpeta, [local, publica], "por-archivo")
        en_unidad = salida(compilador, carpeta, [unidad], "en-unidad")
        if por_archivo != "42" or en_unidad != "22":
            fallos.append(f"the planted pair prints {por_archivo} file by file and {en_unidad} as one "
                          "unit (42 and 22 expected): it no longer shows the shadow")

        r = subprocess.run([sys.executable, comprobador, "--files", local, publica],
                           capture_output=True, text=True)
        if r.returncode != 1 or "`Doble` shadows the public one" not in r.stdout:
            fallos.append(f"the check passes the shadow (exit {r.returncode}): {r.stdout}{r.stderr}")

        escribir(carpeta, "local.cpp", LOCAL.replace("Doble", "DobleLocal"))
        r = subprocess.run([sys.executable, comprobador, "--files", local, publica],
                           capture_output=True, text=True)
        if r.returncode != 0:
            fallos.append(f"the check refuses the renamed helper (exit {r.returncode}): {r.stdout}")
    for f in fallos:
        print(f)
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
