#!/usr/bin/python3
"""Checks El Salvador DTE documents against the tax authority's JSON schemas (draft-07).

Usage: validar_dte.py <schema.json> <document.json> [...]

Numbers are read as decimals, so multipleOf 0.01 is checked on the digits as written: 1.15 passes,
binary junk such as 0.30000000000000004 does not. Prints one line per error; exit 1 when any.
"""
import json
import sys
from decimal import Decimal

import jsonschema
from jsonschema import validators


def multiple_of(validator, m, instance, schema):
    if not validator.is_type(instance, "number"):
        return
    if Decimal(instance) % Decimal(str(m)) != 0:
        yield jsonschema.ValidationError(f"{instance} is not a multiple of {m}")


def es_numero(checker, instance):
    return isinstance(instance, (int, float, Decimal)) and not isinstance(instance, bool)


Base = validators.validator_for({"$schema": "http://json-schema.org/draft-07/schema#"})
Validador = validators.extend(
    Base,
    validators={"multipleOf": multiple_of},
    type_checker=Base.TYPE_CHECKER.redefine("number", es_numero),
)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        esquema = json.load(f)
    errores = 0
    for ruta in sys.argv[2:]:
        with open(ruta, encoding="utf-8") as f:
            doc = json.load(f, parse_float=Decimal)
        for e in sorted(Validador(esquema).iter_errors(doc), key=lambda e: list(e.path)):
            errores += 1
            print(f"{ruta}: {'/'.join(str(p) for p in e.path)}: {e.message}")
    sys.exit(1 if errores else 0)


main()
