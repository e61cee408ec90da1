// The table of lookup kinds: what each kind shows and the call it makes, and how answer rows become
// list rows.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/text/Formato.h"
#include "shell/ConsultasTipos.h"
#include "suitedb/SuiteDb.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDb.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Writes a call as its text followed by name=value pairs with their types, for example
// "qorGetClientesI @Opcion=Texto:'A' @Consulta=Texto:' ab '". A changed type therefore shows up as
// a difference just as a changed value does.
QString describirLlamada(const Comando& c)
{
    QStringList partes{c.texto()};
    for (const auto& p : c.parametros())
        partes << p.nombre + QLatin1Char('=') + p.valor.describir();
    return partes.join(QLatin1Char(' '));
}

// One line per kind: number, caption, columns, at once, font, and its call for the text "AB" from a
// screen whose Tag is "7".
QString volcarTipos()
{
    QString salida;
    QTextStream s(&salida);
    for (const auto& t : DefinicionesConsulta()) {
        QStringList columnas;
        for (const auto& c : t.columnas)
            columnas << QStringLiteral("%1 %2")
                            .arg(c.titulo.isEmpty() ? QStringLiteral("-") : c.titulo)
                            .arg(c.ancho);
        // The text passes through both steps, as kinds differ in where they add percent signs: 31
        // does it in TextoParaBuscar, 38 inside the call. The prepared call is left empty, so
        // kinds that rely on one print "(la del llamador)".
        auto llamada =
            LlamadaDeConsulta(t, TextoParaBuscar(t, QStringLiteral("AB")), QStringLiteral("7"), {});
        QStringList extras;
        for (const auto& e : t.extras)
            extras << e.columna;
        // The search-at-once column has three states: "-" when the kind sets nothing, otherwise
        // "si" or "no". Changing the order or the separators here changes every line of the stored
        // file.
        s << t.numero << " | " << (t.caption.isEmpty() ? QStringLiteral("-") : t.caption) << " | "
          << columnas.join(QStringLiteral(", ")) << " | "
          << (!t.buscarAlCargar   ? QStringLiteral("-")
              : *t.buscarAlCargar ? QStringLiteral("si")
                                  : QStringLiteral("no"))
          << " | " << (t.fuente > 0 ? QString::number(t.fuente) : QStringLiteral("-")) << " | "
          << (llamada ? describirLlamada(*llamada) : QStringLiteral("(la del llamador)")) << " | "
          << t.columnaCodigo << " " << t.columnaNombre
          << (extras.isEmpty() ? QString() : QLatin1Char(' ') + extras.join(QLatin1Char(' '))) << "\n";
    }
    return salida;
}

TEST(DefinicionesConsulta, TheTableHoldsEveryKindAsReviewed)
{
    // Fixes the user, so that a call carrying it prints the same text on each run.
    Sesion.IdUsuario = QStringLiteral("cajero1");
    QString actual = volcarTipos();
    QFile f(QStringLiteral(TRAMONTA_GOLDEN_DIR "/tipos_consulta.txt"));
    // With this variable set, the stored file is rewritten and nothing is compared, so the test
    // passes whatever the table holds. Read the changes in the file before keeping it.
    if (qEnvironmentVariableIsSet("TRAMONTA_REGENERAR")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write(actual.toUtf8());
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    // Compared as std::string, which GoogleTest prints as readable text when the two differ.
    EXPECT_EQ(actual.toStdString(), QString::fromUtf8(f.readAll()).toStdString());
}

TEST(DefinicionesConsulta, NumbersOutsideTheTableHaveNoKind)
{
    // The numbers run from 1 to 38 without 23, which makes 37.
    EXPECT_EQ(DefinicionesConsulta().size(), 37u);
    for (int n : {0, 23, 39, -1})
        EXPECT_EQ(BuscarDefinicionConsulta(n), nullptr) << n;
    for (int n = 1; n <= 38; ++n) {
        if (n == 23)
            continue;
        ASSERT_NE(BuscarDefinicionConsulta(n), nullptr) << n;
    }
}

TEST(DefinicionesConsulta, KindThirtyOneWrapsTheBoxTextUnlessItHoldsAPercentItem)
{
    const DefinicionConsulta& t = *BuscarDefinicionConsulta(31);
    struct Caso {
        const char* caja;
        // Text is left alone only when one of its comma-separated items is exactly "%", as in "%"
        // or "A,%". In "A, %" the item has a blank before the sign, so it is wrapped, as is
        // "%AB%", which already has signs around it.
        const char* enviado;
    } casos[] = {{"AB", "%AB%"}, {"%AB%", "%%AB%%"}, {"", "%%"},
                 {"%", "%"},     {"A,%", "A,%"},     {"A, %", "%A, %%"}};
    for (const auto& c : casos) {
        QString texto = TextoParaBuscar(t, QString::fromUtf8(c.caja));
        EXPECT_EQ(texto, QString::fromUtf8(c.enviado)) << c.caja;
        // The call must carry the text as prepared, without wrapping it a second time.
        EXPECT_EQ(LlamadaDeConsulta(t, texto, {}, {})->parametro("@Consulta")->aTexto(), texto);
    }
}

TEST(DefinicionesConsulta, KindThirtyEightWrapsOnlyInsideTheCall)
{
    const DefinicionConsulta& t = *BuscarDefinicionConsulta(38);
    EXPECT_EQ(TextoParaBuscar(t, "AB"), "AB");
    EXPECT_EQ(LlamadaDeConsulta(t, "AB", {}, {})->parametro("@Documento")->aTexto(), "%AB%");
}

TEST(DefinicionesConsulta, SearchTextIsPassedWithItsBlanksAndCase)
{
    auto c = LlamadaDeConsulta(*BuscarDefinicionConsulta(9), QStringLiteral(" ab "), {}, {});
    EXPECT_EQ(describirLlamada(*c), "qorGetClientesI @Opcion=Texto:'A' @Consulta=Texto:' ab '");
}

TEST(DefinicionesConsulta, KindsWithoutAProcedureRunTheCallersPreparedCall)
{
    Comando preparada = Comando::Procedimiento("qorGetLotes").Param("@Opcion", "02").Param("@IdArticulo", 5);
    // The prepared call comes back unchanged and the search text "AB" appears nowhere in it.
    // Without a prepared call these kinds return nothing, so a caller has to test the result
    // before running it.
    for (int n : {21, 26}) {
        auto c = LlamadaDeConsulta(*BuscarDefinicionConsulta(n), "AB", {}, preparada);
        ASSERT_TRUE(c) << n;
        EXPECT_EQ(describirLlamada(*c), "qorGetLotes @Opcion=Texto:'02' @IdArticulo=Entero:5");
        EXPECT_FALSE(LlamadaDeConsulta(*BuscarDefinicionConsulta(n), "AB", {}, {})) << n;
    }
}

TEST(DefinicionesConsulta, TheCallersTagGoesAsAWholeNumber)
{
    struct Caso {
        // A fraction is rounded, not cut off: "3.5" is sent as 4. An empty or non-numeric Tag
        // becomes 0 and raises no error.
        const char* tag;
        long long enviado;
    } casos[] = {{"12", 12}, {"", 0}, {"3.5", 4}, {"x", 0}};
    for (const auto& c : casos)
        EXPECT_EQ(LlamadaDeConsulta(*BuscarDefinicionConsulta(35), "", c.tag, {})
                      ->parametro("@IdAlmacen")
                      ->aEntero(),
                  c.enviado)
            << c.tag;
}

TEST(DefinicionesConsulta, RowsShowCodeNameAndFurtherValuesAsText)
{
    FijarRegionFormato(RegionFormato::Espanol());
    // The time of 10:30 must not appear in the rows. Ninety days after 5 August is 3 November, the
    // second date expected.
    const QDateTime emision(QDate(2024, 8, 5), QTime(10, 30));
    Recordset rs = ScriptedDb::Filas(
        {"IdDua", "DUA", "TipoDua", "Fecha", "Vence"},
        {{Valor(41), Valor("GT-2024-1"), Valor(), Valor(emision), Valor(emision.addDays(90))},
         {Valor(42), Valor("GT-2024-2"), Valor("IM"), Valor(), Valor(emision)}});
    const DefinicionConsulta& t = *BuscarDefinicionConsulta(22);
    // Nulls differ by column: a missing TipoDua shows "ERROR", while the missing date in the
    // second row shows as empty text.
    EXPECT_EQ(FilaDeConsulta(t, rs), QStringList({"41", "GT-2024-1", "ERROR", "05-ago-2024", "03-nov-2024"}));
    // FilaDeConsulta reads the current row without moving on, so the caller has to advance.
    rs.Siguiente();
    EXPECT_EQ(FilaDeConsulta(t, rs), QStringList({"42", "GT-2024-2", "IM", "", "05-ago-2024"}));
}

// Every kind's call reaches a procedure of the stand-in, and its answer has the columns the kind reads.
TEST(DefinicionesConsulta, EveryKindsCallIsAnsweredByTheStandInWithItsColumns)
{
    TempDir dir;
    ScriptedDialogs cajas;
    PrepararSuiteDb();
    Sesion.CadenaConexion = CadenaDemo(dir.archivo("suite.db"));
    Sesion.IdUsuario = QStringLiteral("cajero1");
    for (const auto& t : DefinicionesConsulta()) {
        // The Tag "1" gives a number to kinds that send one. Kinds that need a prepared call
        // return nothing and are skipped.
        auto llamada = LlamadaDeConsulta(t, QString(), QStringLiteral("1"), {});
        if (!llamada)
            continue;
        ASSERT_TRUE(AbrirConexion());
        // Declared before the recordset, so C++ destroys it after the recordset at the end of each
        // turn.
        CierreConexion cierre;
        Recordset rs = Conexion.Ejecutar(*llamada);
        QStringList leidas{t.columnaCodigo, t.columnaNombre};
        for (const auto& e : t.extras)
            leidas << e.columna;
        for (const auto& c : leidas)
            EXPECT_TRUE(rs.TieneColumna(c)) << t.numero << " " << c.toStdString();
        // Each row must have one text for the code, one for the name and one for each extra
        // column.
        for (; !rs.Fin(); rs.Siguiente())
            EXPECT_EQ(FilaDeConsulta(t, rs).size(), leidas.size());
    }
}

} // namespace
