// The stand-in's strict mode: each answer carries the suite's columns and no more, a known column a
// handler leaves out and a call the table does not know are refused; and an option registered twice
// is refused at registration instead of replacing the first handler, as is a call the table of columns
// names twice.
#include <gtest/gtest.h>

#include "PruebaArea.h"
#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Opciones.h"
#include "suitedb/RespuestasEstrictas.h"
#include "support/CasosDemo.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace respuestas_estrictas
{

class StrictStandIn : public PruebaArea
{
protected:
    void SetUp() override
    {
        PruebaArea::SetUp();
        ForzarSuiteEstricta(true);
    }
    void TearDown() override { ForzarSuiteEstricta(std::nullopt); }
    QString fallo(const Comando& c)
    {
        try {
            llamar(c);
        } catch (const ErrorBaseDatos& e) {
            return e.mensaje();
        }
        return {};
    }
};

struct CasoEstricto {
    const char* nombre;
    const char* procedimiento;
    const char* opcion;
    QStringList normal;   // the handler's columns
    QStringList estricta; // what the strict answer keeps
};

void PrintTo(const CasoEstricto& c, std::ostream* os)
{
    *os << c.nombre;
}

class StrictAnswers : public StrictStandIn, public ::testing::WithParamInterface<CasoEstricto>
{
};

// Each call answers the suite's columns in the handler's order; the stand-in's own further columns
// (the denominations' currency and rate, the closing's fund in the register's currency) are gone.
TEST_P(StrictAnswers, KeepOnlyTheSuitesColumns)
{
    const CasoEstricto& c = GetParam();
    const Comando llamada = Comando::Procedimiento(c.procedimiento).Param("@Opcion", c.opcion);
    ForzarSuiteEstricta(false);
    const Recordset normal = llamar(llamada);
    EXPECT_EQ(normal.Columnas(), c.normal);
    ForzarSuiteEstricta(true);
    const Recordset estricta = llamar(llamada);
    EXPECT_EQ(estricta.Columnas(), c.estricta);
    ASSERT_EQ(estricta.Filas(), normal.Filas());
    ASSERT_GT(normal.Filas(), 0);
    for (int f = 0; f < normal.Filas(); ++f)
        for (int k = 0; k < c.estricta.size(); ++k)
            EXPECT_EQ(estricta.TodasLasFilas()[size_t(f)][size_t(k)].textoONada(),
                      normal.TodasLasFilas()[size_t(f)][size_t(normal.Columnas().indexOf(c.estricta[k]))]
                          .textoONada());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, StrictAnswers,
    ::testing::Values(CasoEstricto{"Denominations",
                                   "qorGetMonedas",
                                   "09",
                                   {"IdTabla", "Valor", "TipoD", "Denominacion", "IdMoneda", "Tasa"},
                                   {"IdTabla", "Valor", "TipoD", "Denominacion"}},
                      CasoEstricto{"ARegistersOfTheWorkstation",
                                   "qorGetCajas19",
                                   "23",
                                   {"CAJA", "ESTADO", "USUARIOESTADO", "CONFIRMADA", "USUARIOCONFIRMA"},
                                   {"CAJA", "ESTADO", "USUARIOESTADO", "CONFIRMADA", "USUARIOCONFIRMA"}}),
    [](const ::testing::TestParamInfo<CasoEstricto>& i) { return std::string(i.param.nombre); });

// A write whose answer the program does not read answers no column at all.
TEST_F(StrictStandIn, AWriteWhoseAnswerIsNotReadAnswersNoColumn)
{
    ForzarSuiteEstricta(false);
    EXPECT_TRUE(llamar(Comando::Procedimiento("qorSetMenu")
                           .Param("@Opcion", "A")
                           .Param("@IdUsuario", "demo")
                           .Param("@IdTabla", 1LL))
                    .TieneColumna("Resultado"));
    ForzarSuiteEstricta(true);
    EXPECT_TRUE(llamar(Comando::Procedimiento("qorSetMenu").Param("@Opcion", "B").Param("@IdTabla", 1LL))
                    .Columnas()
                    .isEmpty());
}

// A handler that leaves out a column the suite answers, and a call the table does not know, are
// refused in strict mode, naming what is missing; out of it the answer is left as the handler made it.
TEST_F(StrictStandIn, AMissingColumnAndAnUnknownCallAreRefused)
{
    auto fallo = [](const Comando& c, Recordset r) {
        try {
            RecortarRespuesta(c, r);
        } catch (const ErrorBaseDatos& e) {
            return e.mensaje();
        }
        return r.Columnas().join(QLatin1Char(','));
    };
    const Recordset sinTimer({QStringLiteral("Error")}, {{Valor(QString())}});
    EXPECT_EQ(fallo(Comando::Procedimiento("qorGetVersion"), sinTimer),
              "Suite estricta: 'qorGetVersion' opción '' no envía la columna 'Timer'.");
    const Recordset otra({QStringLiteral("Otra")}, {{Valor(1LL)}});
    EXPECT_EQ(fallo(Comando::Procedimiento("qorPruebaEstricta"), otra),
              "Suite estricta: no se conocen las columnas de 'qorPruebaEstricta' opción ''.");
    EXPECT_EQ(fallo(Comando::Procedimiento("qorGetCajas").Param("@Opcion", "ZZ9"), otra),
              "Suite estricta: no se conocen las columnas de 'qorGetCajas' opción 'ZZ9'.");
    // The option is found by @Query too, and the names without regard to case.
    const Recordset frases({QStringLiteral("VALOR"), QStringLiteral("Orden")}, {{Valor(1LL), Valor(2LL)}});
    EXPECT_EQ(fallo(Comando::Procedimiento("QORGETFELV2").Param("@Query", 3LL), frases), "VALOR");
    ForzarSuiteEstricta(false);
    EXPECT_EQ(fallo(Comando::Procedimiento("qorGetVersion"), sinTimer), "Error");
    EXPECT_EQ(fallo(Comando::Procedimiento("qorPruebaEstricta"), otra), "Otra");
}

// One area's option registered again by another is refused when the second registers it, naming
// both, and the first handler keeps answering.
TEST(StandInOptions, AnOptionRegisteredTwiceIsRefusedAndTheFirstHandlerStays)
{
    const QString proc = QStringLiteral("qorPruebaDosVeces");
    RegistrarOpcionProcedimiento(proc, QStringLiteral("01"), [](ContextoProcedimiento&) {
        return Recordset({QStringLiteral("Quien")}, {{Valor(QStringLiteral("primero"))}});
    });
    try {
        RegistrarOpcionProcedimiento(proc, QStringLiteral("01"), [](ContextoProcedimiento&) {
            return Recordset({QStringLiteral("Quien")}, {{Valor(QStringLiteral("segundo"))}});
        });
        ADD_FAILURE() << "the second registration went through";
    } catch (const ErrorBaseDatos& e) {
        EXPECT_EQ(e.mensaje(), "La opción '01' del procedimiento 'qorPruebaDosVeces' ya está registrada.");
    }
    TempDir dir;
    OpcionesApertura op;
    auto conexion = AbrirSqlite(dir.archivo("prueba.db"), op);
    const Recordset r = conexion->Ejecutar(Comando::Procedimiento(proc).Param("@Opcion", "01"));
    EXPECT_EQ(r["Quien"].aTexto(), "primero");
    conexion->Cerrar();
}

} // namespace respuestas_estrictas

namespace lista_casos_demo
{

// The demo-case list is a GoogleTest filter: the check that holds each demo case against it reads it
// as GoogleTest does (patterns by ":", "*" and "?", the cases after "-" left out).
// A call named twice in the table of columns is refused when the strict check is installed, naming it,
// instead of letting the later entry win; the table the stand-in ships names each call once.
TEST(StrictTable, ARepeatedEntryIsRefusedNamingIt)
{
    const std::vector<EntradaColumnas> repetida = {
        {"qorGetCajas", "01"}, {"qorGetMonedas", "08"}, {"QORGETCAJAS", "01"}, {"qorGetMonedas", "09"}};
    EXPECT_EQ(EntradaRepetida(repetida),
              QStringLiteral("La tabla de columnas de la suite repite 'QORGETCAJAS' "
                             "opción '01'."));
    // The option is compared as the table compares it, without regard to case.
    EXPECT_TRUE(EntradaRepetida({{"qorGetArt", "c"}, {"qorGetArt", "C"}}).has_value());
    EXPECT_FALSE(
        EntradaRepetida({{"qorGetArt", "C"}, {"qorGetArt", ""}, {"qorGetArticulos", "C"}}).has_value());
    EXPECT_NO_THROW(InstalarRespuestasEstrictas());
}

TEST(DemoCaseList, TheFilterTakesCasesAsGoogleTestDoes)
{
    using tramonta::pruebas::FiltroToma;
    const struct {
        const char* filtro;
        const char* caso;
        bool toma;
    } casos[] = {
        {"DemoTest.*:CajasSuite.ARegisterIsCreated", "DemoTest.Anything", true},
        {"DemoTest.*:CajasSuite.ARegisterIsCreated", "CajasSuite.ARegisterIsCreated", true},
        {"DemoTest.*:CajasSuite.ARegisterIsCreated", "CajasSuite.Another", false},
        {"DemoTest.*", "OtherDemoTest.Case", false},
        {"Documents/DteOnPaper.*", "Documents/DteOnPaper.EveryFigure/ShelfPrices", true},
        {"Cierre?emo.*", "CierreDemo.Case", true},
        {"CierreDemo.*-CierreDemo.TheReport", "CierreDemo.TheReport", false},
        {"CierreDemo.*-CierreDemo.TheReport", "CierreDemo.Other", true},
        {"-CierreDemo.TheReport", "Anything.Else", true},
        {"", "Anything.Else", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FiltroToma(c.filtro, c.caso), c.toma) << c.filtro << " / " << c.caso;
}

} // namespace lista_casos_demo
