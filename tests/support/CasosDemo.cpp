/*
 * Keeps one set of demo-database cases for the whole process and holds it against a GoogleTest
 * filter at the end. AnotarCasoDemo fills the set while tests run, and RevisarCasosDemo reads it
 * afterwards and settles the exit code. The pattern matching underneath also serves FiltroToma,
 * which asks whether a filter would run a case, while the final check asks whether the filter
 * mentions it at all.
 */
#include "support/CasosDemo.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>

namespace tramonta::pruebas
{

namespace
{

// Built on first use, whatever the order of static initialisation. Being a set, it keeps one entry
// for a case that is noted several times.
std::set<std::string>& casosDemo()
{
    static std::set<std::string> c;
    return c;
}

bool comodinToma(std::string_view patron, std::string_view texto)
{
    if (patron.empty())
        return texto.empty();
    // The star either stands for nothing or swallows one character and stays in place. "A*c" takes
    // "Abc": A matches, the star swallows b, then c matches c.
    if (patron.front() == '*')
        return comodinToma(patron.substr(1), texto) ||
               (!texto.empty() && comodinToma(patron, texto.substr(1)));
    if (texto.empty())
        return false;
    return (patron.front() == '?' || patron.front() == texto.front()) &&
           comodinToma(patron.substr(1), texto.substr(1));
}

bool algunoToma(std::string_view patrones, std::string_view caso)
{
    while (true) {
        // On the last pattern fin is npos, and substr then takes the whole rest.
        const size_t fin = patrones.find(':');
        if (comodinToma(patrones.substr(0, fin), caso))
            return true;
        if (fin == std::string_view::npos)
            return false;
        patrones.remove_prefix(fin + 1);
    }
}

// Taken by the filter, or left out by name after its "-": either way the list says what it does with it.
bool filtroNombra(const char* filtro, const char* caso)
{
    const std::string_view f(filtro);
    const size_t menos = f.find('-');
    return algunoToma(f.substr(0, menos), caso) ||
           (menos != std::string_view::npos && algunoToma(f.substr(menos + 1), caso));
}

} // namespace

// Notes the running case by its full name. In a suite's set-up no case is running, so "Suite.*" is
// noted; its star is plain text to the matcher, so the filter "Suite.*" takes it and "Suite.One"
// does not.
void AnotarCasoDemo()
{
    const ::testing::UnitTest* prueba = ::testing::UnitTest::GetInstance();
    if (const ::testing::TestInfo* caso = prueba->current_test_info())
        casosDemo().insert(std::string(caso->test_suite_name()) + "." + caso->name());
    else if (const ::testing::TestSuite* suite = prueba->current_test_suite())
        casosDemo().insert(std::string(suite->name()) + ".*"); // from the suite's own set-up
}

bool FiltroToma(const char* filtro, const char* caso)
{
    const std::string_view f(filtro);
    const size_t menos = f.find('-');
    // An empty positive part counts as "*", so "-C.d" takes everything except C.d, and "A.*-A.b"
    // takes A.c but not A.b.
    const std::string_view positivos = menos == std::string_view::npos ? f : f.substr(0, menos);
    if (!algunoToma(positivos.empty() ? std::string_view("*") : positivos, caso))
        return false;
    return menos == std::string_view::npos || !algunoToma(f.substr(menos + 1), caso);
}

int RevisarCasosDemo(int resultado)
{
    // A refusal of the strict stand-in that a screen passed over in silence still fails the program.
    const QStringList rechazos = RechazosEstrictos();
    for (const QString& r : rechazos)
        std::fprintf(stderr, "%s\n", qPrintable(r));
    if (!rechazos.isEmpty())
        resultado = 1;
    const char* filtro = std::getenv("TRAMONTA_FILTRO_DEMO");
    // Under a narrower filter the set would hold just part of the cases, so the comparison is made
    // on a whole run only.
    if (!filtro || GTEST_FLAG_GET(filter) != "*")
        return resultado;
    int fuera = 0;
    for (const std::string& caso : casosDemo())
        if (!filtroNombra(filtro, caso.c_str())) {
            std::fprintf(stderr,
                         "%s walks the demo database and is not in this program's bridge and strict "
                         "filter (tramonta_puente in tests/CMakeLists.txt)\n",
                         caso.c_str());
            ++fuera;
        }
    return fuera ? 1 : resultado;
}

} // namespace tramonta::pruebas
