"""The anchor of bench_fel: the same FEL tree built and serialised with lxml.

Reads the document the program wrote (argument 1), keeps its tree as plain Python data (tags,
attributes, texts, tails and which texts are CDATA), checks that a rebuild is the same tree in
canonical form, says "listo", and then answers each line on standard input with the CPU seconds
one build and serialisation took; a line "base64" times the build, the serialisation and the Base64
form of its bytes, the certification's step.
"""
import base64
import re
import sys
import time

from lxml import etree


def capturar(e, cdata):
    return (e.tag, dict(e.attrib), e.text, e.tail, e.tag in cdata, [capturar(h, cdata) for h in e])


def construir(datos, nsmap):
    tag, atributos, texto, cola, es_cdata, hijos = datos
    raiz = etree.Element(tag, atributos, nsmap=nsmap)
    pila = [(raiz, texto, es_cdata, hijos)]
    while pila:
        e, texto, es_cdata, hijos = pila.pop()
        if texto is not None:
            e.text = etree.CDATA(texto) if es_cdata else texto
        for tag, atributos, texto_h, cola, cdata_h, nietos in hijos:
            h = etree.SubElement(e, tag, atributos)
            h.tail = cola
            pila.append((h, texto_h, cdata_h, nietos))
    return raiz


def serializar(raiz):
    return etree.tostring(raiz, encoding="iso-8859-1", xml_declaration=True)


def main():
    with open(sys.argv[1], "rb") as f:
        original = f.read()
    raiz = etree.fromstring(original, etree.XMLParser(strip_cdata=False, resolve_entities=False))
    nombres = set(re.findall(rb"<([\w:]+)[^<>]*><!\[CDATA\[", original))
    cdata = {e.tag for e in raiz.iter() if f"{e.prefix}:{etree.QName(e).localname}".encode() in nombres}
    datos = capturar(raiz, cdata)
    nsmap = dict(raiz.nsmap)
    copia = serializar(construir(datos, nsmap))
    if etree.tostring(etree.fromstring(copia), method="c14n") != etree.tostring(raiz, method="c14n"):
        sys.exit("fel_lxml: the rebuilt tree differs from the program's document")
    print("listo", flush=True)
    for linea in sys.stdin:
        codificar = linea.strip() == "base64"
        inicio = time.process_time()
        b = serializar(construir(datos, nsmap))
        if codificar:
            b = base64.b64encode(b)
        fin = time.process_time()
        print(repr(fin - inicio), len(b), flush=True)


main()
