/*
 * Tests the suite database from two sides. The first test opens a file that does not exist yet
 * through the connection layer and expects a demo company row in it. The second reads the sources
 * under src/suitedb as text and compares the area functions defined there with those declared in
 * Areas.h and those listed in PrepararSuiteDb. That comparison rests on the layout of the sources,
 * because its patterns are anchored to line starts.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "suitedb/SuiteDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

TEST(SuiteDb, IsCreatedWithItsDemoDataOnFirstUse)
{
    TempDir dir;
    ScriptedDialogs cajas;
    PrepararSuiteDb();
    QString ruta = dir.archivo("demo.db");
    Sesion.CadenaConexion = CadenaSuiteDb(ruta);
    ASSERT_TRUE(AbrirConexion());
    Recordset rs = Conexion.Ejecutar(Comando::Sentencia("SELECT * FROM SYSDATA"));
    CerrarConexion();
    EXPECT_TRUE(QFileInfo::exists(ruta));
    ASSERT_EQ(rs.Filas(), 1);
    EXPECT_FALSE(rs["NOMCORP"].aTexto().isEmpty());
    EXPECT_TRUE(cajas.Mostradas().empty());
}

// A file that does not open is reported without ending the test and reads as empty text, so the
// lists drawn from it come out empty.
QString leerFuente(const QString& ruta)
{
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
    return QString::fromUtf8(f.readAll());
}

QStringList nombres(const QString& texto, const QString& patron)
{
    QStringList r;
    // With this option ^ and $ match at line ends inside the text, not just at its two ends.
    const QRegularExpression re(patron, QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(texto); it.hasNext();)
        r << it.next().captured(1);
    return r;
}

// An area whose file is left out of the two lists builds and links, and its tables and procedures
// are simply missing: the demo answers "No se encontró el procedimiento almacenado".
TEST(SuiteDb, EveryAreaFileIsDeclaredAndListedForCreation)
{
    const QString carpeta = QStringLiteral(TRAMONTA_FUENTES_DIR "/src/suitedb");
    const QStringList declaradas =
        nombres(leerFuente(carpeta + "/Areas.h"), QStringLiteral("^AreaSuite (Area\\w+)\\(\\);"));
    const QString suiteDb = leerFuente(carpeta + "/SuiteDb.cpp");
    // The search starts at the function's definition, so an indented area name higher up in the
    // file is not taken for a listed one.
    const qsizetype inicio = suiteDb.indexOf(QLatin1String("void PrepararSuiteDb()"));
    ASSERT_GE(inicio, 0);
    const QStringList listadas = nombres(suiteDb.mid(inicio), QStringLiteral("^\\s+(Area\\w+)\\(\\),"));
    int areas = 0;
    for (const QFileInfo& fuente : QDir(carpeta).entryInfoList({QStringLiteral("*.cpp")}, QDir::Files)) {
        // Ending the pattern at the parenthesis, without a semicolon, picks definitions and passes
        // over declarations.
        for (const QString& area :
             nombres(leerFuente(fuente.filePath()), QStringLiteral("^AreaSuite (Area\\w+)\\(\\)$"))) {
            ++areas;
            const std::string donde =
                "src/suitedb/" + fuente.fileName().toStdString() + ": " + area.toStdString();
            EXPECT_TRUE(declaradas.contains(area)) << donde << " is not declared in src/suitedb/Areas.h";
            EXPECT_TRUE(listadas.contains(area))
                << donde << " is not listed in PrepararSuiteDb (src/suitedb/SuiteDb.cpp)";
        }
    }
    // Without this floor, a pattern that stopped matching would leave the loop with nothing to
    // check and the test would pass.
    EXPECT_GE(areas, 30) << "the areas are found in their files";
}

} // namespace
