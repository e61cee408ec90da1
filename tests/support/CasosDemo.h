#pragma once
// Which cases of a test program walk the demo database (their fixtures ask CadenaDemo for it), held
// against the filter that ctest runs again through the bridge and in strict mode (tests/CMakeLists.txt,
// tramonta_puente): the plain run gets that filter in TRAMONTA_FILTRO_DEMO, and a case on the demo
// database that the filter leaves out fails the program, named, instead of never being walked there.
#include <gtest/gtest.h>

#include "suitedb/RespuestasEstrictas.h"

// Opens a case that walks what the stand-in's columns beyond the suite's add (`columnas`, said in the
// skip): the stand-in's strict mode does not send them, so there the case is skipped, saying so.
#define SALTAR_SIN_COLUMNAS_EXTRA(columnas)                                                                  \
    if (::tramonta::SuiteEstricta())                                                                         \
    GTEST_SKIP() << "strict stand-in: walks " << (columnas) << ", which the suite does not answer"

namespace tramonta::pruebas
{

// The case running now walks the demo database.
void AnotarCasoDemo();
// What the program answers after RUN_ALL_TESTS: `resultado`, or 1 when the program ran whole with
// TRAMONTA_FILTRO_DEMO set and a demo case is not matched by it, or when the strict stand-in refused
// an answer (each named on stderr).
int RevisarCasosDemo(int resultado);
// Whether a GoogleTest filter ("A.*:B.c-C.d") takes the full case name.
bool FiltroToma(const char* filtro, const char* caso);

} // namespace tramonta::pruebas
