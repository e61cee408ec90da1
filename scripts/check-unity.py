#!/usr/bin/env python3
"""Keeps the unity build honest: a target's sources compile as one unit, so what one file keeps to
itself is seen by every later file of that unit.

Fails on
  - a file-local name (in an anonymous namespace, or `static` at namespace scope) that two sources
    of one target define: a call meant for one file's helper could compile against the other's;
  - a file-local name that another source of the target defines or declares as a public function
    or variable: file by file a call reaches the public one, in one unit the local one may take it
    (a better overload), and the program behaves differently as the batches change;
  - a `using namespace` at namespace scope (anonymous namespaces included, since they are one
    namespace per unit) in a source of a target with more than one source: it reaches every later
    file of the unit. Put it inside the function that needs it, or qualify the names. The tests'
    `using namespace tramonta;` and `using namespace tramonta::pruebas;` at file scope are their
    convention and pass.

Usage: check-unity.py <list>   where each line of <list> is "target<TAB>absolute source path"
(the build writes it as unity-fuentes.txt), or check-unity.py --files a.cpp b.cpp ... to check the
given files as one target.
"""
import collections
import re
import sys

PALABRAS = {
    "alignas", "alignof", "asm", "auto", "bool", "break", "case", "catch", "char", "char8_t",
    "char16_t", "char32_t", "class", "const", "consteval", "constexpr", "constinit", "const_cast",
    "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete", "do",
    "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float",
    "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
    "noexcept", "nullptr", "operator", "private", "protected", "public", "register",
    "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local",
    "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using",
    "virtual", "void", "volatile", "wchar_t", "while", "final", "override",
}

# The tests' own way of opening the program's namespaces, at file scope in every test source: one
# file's directive gives a later file nothing it does not open itself.
PROPIOS = {"tramonta", "tramonta::pruebas"}

_SIMBOLO = re.compile(r"::|->|[{}()\[\];,<>=:~&*]|.", re.S)


def fichas(texto):
    """The file's tokens with their line numbers, without comments, literals' contents and
    preprocessor lines. Literals become one token "LIT"."""
    i, n, linea = 0, len(texto), 1
    inicio_linea = True
    while i < n:
        c = texto[i]
        if c == "\n":
            linea += 1
            inicio_linea = True
            i += 1
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if c == "#" and inicio_linea:
            # A directive runs to the end of its line, continuations included.
            while i < n and texto[i] != "\n":
                if texto[i] == "\\" and i + 1 < n and texto[i + 1] == "\n":
                    linea += 1
                    i += 1
                elif texto.startswith("/*", i):
                    fin = texto.find("*/", i + 2)
                    fin = n if fin < 0 else fin + 2
                    linea += texto.count("\n", i, fin)
                    i = fin
                    continue
                i += 1
            continue
        inicio_linea = False
        if texto.startswith("//", i):
            fin = texto.find("\n", i)
            i = n if fin < 0 else fin
            continue
        if texto.startswith("/*", i):
            fin = texto.find("*/", i + 2)
            fin = n if fin < 0 else fin + 2
            linea += texto.count("\n", i, fin)
            i = fin
            continue
        m = re.match(r"(?:u8|u|U|L)?R\"([^()\\\s]{0,16})\(", texto[i:i + 24])
        if m:
            cierre = ")" + m.group(1) + '"'
            fin = texto.find(cierre, i + m.end())
            fin = n if fin < 0 else fin + len(cierre)
            linea += texto.count("\n", i, fin)
            i = fin
            yield ("LIT", linea)
            continue
        if c.isalpha() or c == "_":
            j = i + 1
            while j < n and (texto[j].isalnum() or texto[j] == "_"):
                j += 1
            palabra = texto[i:j]
            if j < n and texto[j] in "\"'" and palabra in ("u8", "u", "U", "L"):
                i = j
                continue
            yield (palabra, linea)
            i = j
            continue
        if c.isdigit() or (c == "." and i + 1 < n and texto[i + 1].isdigit()):
            j = i + 1
            while j < n and (texto[j].isalnum() or texto[j] in "_.'" or
                             (texto[j] in "+-" and texto[j - 1] in "eEpP")):
                j += 1
            yield ("NUM", linea)
            i = j
            continue
        if c in "\"'":
            j = i + 1
            while j < n and texto[j] != c:
                if texto[j] == "\\":
                    j += 1
                elif texto[j] == "\n":
                    linea += 1
                j += 1
            i = j + 1
            yield ("LIT", linea)
            continue
        m = _SIMBOLO.match(texto, i)
        yield (m.group(0), linea)
        i = m.end()


def es_identificador(t):
    return (t[0].isalpha() or t[0] == "_") and t not in PALABRAS and t not in ("LIT", "NUM")


def es_macro(t):
    return re.fullmatch(r"[A-Z_][A-Z0-9_]+", t) is not None


def nombre_de(decl):
    """The name a namespace-scope declaration (its tokens up to `;` or its body) introduces, or
    None for what introduces no name of its own (a macro, a qualified definition, an operator)."""
    if not decl:
        return None
    k = 0
    if decl[0] == "template":
        # Skip the template's parameter list.
        nivel = 0
        for k in range(1, len(decl)):
            if decl[k] == "<":
                nivel += 1
            elif decl[k] == ">":
                nivel -= 1
                if nivel == 0:
                    k += 1
                    break
    resto = decl[k:]
    for i, t in enumerate(resto):
        if t in ("class", "struct", "union", "enum"):
            j = i + 1
            while j < len(resto) and resto[j] in ("class", "struct", "final") or \
                    (j < len(resto) and resto[j] == "["):
                j += 1
            if j < len(resto) and es_identificador(resto[j]) and (
                    j + 1 >= len(resto) or resto[j + 1] in ("{", ":", ";", "final")):
                return resto[j]
            if i == 0 or resto[0] in ("typedef",):
                break
    if resto and resto[0] == "using":
        return resto[1] if len(resto) > 2 and resto[2] == "=" and es_identificador(resto[1]) else None
    if resto and resto[0] == "typedef":
        ids = [t for t in resto if es_identificador(t)]
        return ids[-1] if ids else None
    anterior = None
    nivel_angulo = 0
    for i, t in enumerate(resto):
        if t == "<" and anterior and es_identificador(anterior):
            nivel_angulo += 1
        elif t == ">" and nivel_angulo:
            nivel_angulo -= 1
        elif nivel_angulo:
            pass
        elif t in ("(", "=", "{", ";", "[", ","):
            if anterior is None or not es_identificador(anterior):
                return None
            if t == "(" and es_macro(anterior) and (i == 0):
                return None
            if i >= 2 and resto[i - 2] in ("::", "operator", "~"):
                return None
            return anterior
        elif t == "operator":
            return None
        anterior = t
    # A variable initialised by braces: its name stands just before them.
    if anterior and es_identificador(anterior) and len(resto) > 1 and resto[-2] not in ("::", "~"):
        return anterior
    return None


Ambito = collections.namedtuple("Ambito", "tipo anonimo nombre", defaults=((),))


def examinar(ruta):
    """(file-local names with their lines, public names with their lines, namespace-scope
    using-directives' lines) of a source."""
    with open(ruta, encoding="utf-8", errors="replace") as f:
        lista = list(fichas(f.read()))
    locales, publicos, directivas = [], [], []
    pila = []  # Ambito per open brace
    decl, linea_decl = [], 0
    i = 0
    while i < len(lista):
        t, linea = lista[i]
        en_espacio = all(a.tipo == "namespace" for a in pila)
        if not en_espacio:
            if t == "{":
                pila.append(Ambito("bloque", False))
            elif t == "}":
                pila.pop()
            i += 1
            continue
        if t == "}":
            if pila:
                pila.pop()
            decl = []
            i += 1
            continue
        if t == ";":
            if decl:
                registrar(decl, linea_decl, pila, locales, publicos, directivas)
            decl = []
            i += 1
            continue
        if t == "{":
            if decl and decl[0] == "namespace" or decl[:2] == ["inline", "namespace"]:
                nombres = [x for x in decl if x not in ("namespace", "inline", "::")]
                pila.append(Ambito("namespace", not nombres, tuple(nombres)))
                decl = []
            elif decl[:2] == ["extern", "LIT"]:
                pila.append(Ambito("namespace", False))
                decl = []
            else:
                if not decl:
                    pila.append(Ambito("bloque", False))
                    i += 1
                    continue
                # A body (function, class, initialiser): record what it names, skip to its end.
                registrar(decl, linea_decl, pila, locales, publicos, directivas)
                nivel = 0
                while i < len(lista):
                    if lista[i][0] == "{":
                        nivel += 1
                    elif lista[i][0] == "}":
                        nivel -= 1
                        if nivel == 0:
                            break
                    i += 1
                # What follows a class body up to `;` (a variable of it) is not a new declaration.
                decl = ["}"]
                linea_decl = linea
            i += 1
            continue
        if decl == ["}"]:
            decl = []
            if t in (";",):
                continue
            if es_identificador(t):
                i += 1
                continue
        if not decl:
            linea_decl = linea
        decl.append(t)
        i += 1
    return locales, publicos, directivas


def ruta_de(pila):
    """The named namespaces a declaration stands in, outermost first."""
    return tuple(parte for a in pila for parte in a.nombre)


def registrar(decl, linea, pila, locales, publicos, directivas):
    if decl[:2] == ["using", "namespace"]:
        ns = "".join(decl[2:])
        if not (not pila and ns in PROPIOS):
            directivas.append((linea, ns))
        return
    anonimo = any(a.anonimo for a in pila)
    estatico = "static" in decl[:4] and decl[0] != "template"
    if not (anonimo or estatico):
        # A public function or variable (a type of the same name would not compile at all).
        if decl[0] in ("friend", "static_assert", "using", "typedef", "namespace", "}"):
            return
        if any(t in ("class", "struct", "union", "enum") for t in decl):
            return
        nombre = nombre_de(decl)
        if nombre and not es_macro(nombre):
            publicos.append((nombre, linea, ruta_de(pila)))
        return
    if decl[0] in ("extern", "friend", "static_assert"):
        return
    nombre = nombre_de(decl)
    if nombre and not (es_macro(nombre) and "(" in decl[:decl.index(nombre) + 2]):
        # Two aliases of one type mean the same in any file: only they may repeat.
        alias = " ".join(decl) if decl[0] == "using" else None
        locales.append((nombre, linea, alias, ruta_de(pila)))


def comprobar(objetivos):
    errores = []
    for objetivo, fuentes in sorted(objetivos.items()):
        donde = collections.defaultdict(list)
        publicos = collections.defaultdict(list)
        for fuente in fuentes:
            locales, sus_publicos, directivas = examinar(fuente)
            vistos = set()
            for nombre, linea, alias, ruta in locales:
                if nombre not in vistos:
                    vistos.add(nombre)
                    donde[nombre].append((fuente, linea, alias, ruta))
            vistos = set()
            for nombre, linea, ruta in sus_publicos:
                if nombre not in vistos:
                    vistos.add(nombre)
                    publicos[nombre].append((fuente, linea, ruta))
            if len(fuentes) > 1:
                for linea, ns in directivas:
                    errores.append(f"{fuente}:{linea}: `using namespace {ns};` at namespace scope "
                                   f"reaches every later source of {objetivo}'s unity unit; put it "
                                   "inside the functions that need it, or qualify the names")
        for nombre, lugares in sorted(donde.items()):
            alias = {a for _, _, a, _ in lugares}
            if len(lugares) > 1 and not (len(alias) == 1 and None not in alias):
                for fuente, linea, _, _ in lugares:
                    otros = ", ".join(f"{f}:{l}" for f, l, _, _ in lugares if f != fuente)
                    errores.append(f"{fuente}:{linea}: file-local `{nombre}` is also defined in "
                                   f"{otros} (same target {objetivo}); rename one")
        for nombre, lugares in sorted(donde.items()):
            for fuente, linea, _, ruta in lugares:
                # Unqualified lookup from the local's namespace, or one inside it, reaches it beside
                # (or instead of) a public one of the same namespace or of one around it.
                otros = [f"{f}:{l}" for f, l, r in publicos.get(nombre, [])
                         if f != fuente and ruta[:len(r)] == r]
                if otros:
                    errores.append(f"{fuente}:{linea}: file-local `{nombre}` shadows the public one of "
                                   f"{', '.join(otros)} (same target {objetivo}): in one unity unit a "
                                   "call meant for the public one can reach it; rename the local one")
    return errores


def main(argv):
    objetivos = collections.defaultdict(list)
    if argv[:1] == ["--files"]:
        objetivos["(given)"] = argv[1:]
    elif len(argv) == 1:
        with open(argv[0], encoding="utf-8") as f:
            for fila in f:
                fila = fila.rstrip("\n")
                if fila:
                    objetivo, fuente = fila.split("\t", 1)
                    if fuente.endswith((".cpp", ".cc", ".cxx")) and fuente not in objetivos[objetivo]:
                        objetivos[objetivo].append(fuente)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    errores = comprobar(objetivos)
    for e in errores:
        print(e)
    if errores:
        print(f"{len(errores)} problem(s) with the unity build's rule", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
