// The SQL Server back end against the bridge: the stand-in's rows and handlers answered over TDS
// with TLS, read back through AbrirConexion and Recordset.
#include <gtest/gtest.h>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "db/tds/ConexionTds.h"
#include "suitedb/SuiteDb.h"
#include "support/Pruebas.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace puente_tds
{

QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// A date and time as a datetime column holds it: in three-hundredths of a second.
Valor comoDatetime(const Valor& v)
{
    if (v.esNulo() || v.tipo() != Valor::Tipo::FechaHora)
        return v;
    const QDateTime f = v.aFechaHora();
    const qint64 ms = f.time().msecsSinceStartOfDay();
    const qint64 tics = (ms * 300 + 500) / 1000;
    return Valor(f.addMSecs((tics * 1000 + 150) / 300 - ms));
}

Valor fecha(int a, int m, int dia, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return Valor(FechaSinZona{QDate(a, m, dia), QTime(h, min, s, ms)});
}

class PuenteTdsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepararSuiteDb();
        Sesion.CadenaConexion = puente_.Cadena();
        InstalarAbridor([this](const OpcionesApertura& op) { return puente_.Abrir(op); });
    }
    void TearDown() override
    {
        CerrarConexion();
        CerrarSesionesRetenidas();
        InstalarAbridor({});
    }

    Recordset Operacion(const Comando& c)
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        return Conexion.Ejecutar(c);
    }

    TempDir dir_;
    PuenteTds puente_;
    ScriptedDialogs cajas_;
};

// Each kind of column the program reads, at its extremes and as Null, through the types the bridge
// gives them; what comes back through Recordset is what went in.
TEST_F(PuenteTdsTest, EveryColumnTypeReadsBackExactlyAtItsExtremes)
{
    QString largo;
    // Longer than a server's default TEXTSIZE and than FreeTDS's customary 64512 bytes: a base64
    // document of its size is stored and read back whole.
    for (int i = 0; largo.size() < 40000; ++i)
        largo += t("Ñandú 日本語 Ελληνικά Русский 🙂 ") + QString::number(i);
    const QString limite = QString(4000, QLatin1Char('x'));
    struct Columna {
        const char* nombre;
        TipoTds tipo; // what the bridge sends it as
        std::vector<Valor> valores;
    };
    const std::vector<Columna> columnas = {
        {"Entero",
         TipoTds::Int,
         {Valor(0), Valor(2147483647), Valor(-2147483647 - 1), Valor::Nulo(Valor::Tipo::Entero)}},
        {"Grande",
         TipoTds::BigInt,
         {Valor(9223372036854775807LL), Valor(-9223372036854775807LL - 1), Valor(1),
          Valor::Nulo(Valor::Tipo::Entero)}},
        {"Monto38",
         TipoTds::Decimal,
         {Valor(D("99999999999999999999999999999999999999")),
          Valor(D("-99999999999999999999999999999999999999")), Valor(D("0")),
          Valor::Nulo(Valor::Tipo::Decimal)}},
        {"Monto",
         TipoTds::Decimal,
         {Valor(D("1234567890123456789012345678.12")), Valor(D("-0.01")), Valor(D("0.50")),
          Valor::Nulo(Valor::Tipo::Decimal)}},
        {"Tasa",
         TipoTds::Decimal,
         {Valor(D("0.0000000000000000000000000001")), Valor(D("-7.1234567800000000000000000000")),
          Valor(D("1.0000000000000000000000000000")), Valor::Nulo(Valor::Tipo::Decimal)}},
        {"Fecha",
         TipoTds::DateTime,
         {fecha(1753, 1, 1), fecha(1899, 12, 31, 23, 59, 59, 997), fecha(2038, 1, 19, 3, 14, 8, 3),
          fecha(9999, 12, 31, 23, 59, 59, 997)}},
        {"FechaNula",
         TipoTds::DateTime,
         {fecha(1900, 1, 1), Valor::Nulo(Valor::Tipo::FechaHora), fecha(1970, 1, 1, 0, 0, 0, 10),
          fecha(2100, 2, 28, 12)}},
        {"Texto",
         TipoTds::NVarChar,
         {Valor(t("Peña, Ñandú, Ürümqi, ¿qué? «sí»")),
          Valor(t("日本語 Ελληνικά Русский עברית 🙂")), Valor(QString()),
          Valor::Nulo(Valor::Tipo::Texto)}},
        {"Texto4000",
         TipoTds::NVarChar,
         {Valor(limite), Valor(QString(QLatin1Char('a'))), Valor(QString()), Valor(QString())}},
        {"TextoLargo",
         TipoTds::NVarCharMax,
         {Valor(largo), Valor(QString()), Valor::Nulo(Valor::Tipo::Texto), Valor(t("é"))}},
        {"Activo",
         TipoTds::Bit,
         {Valor(true), Valor(false), Valor::Nulo(Valor::Tipo::Booleano), Valor(true)}},
        {"Firma",
         TipoTds::VarBinaryMax,
         {Valor::Bytes(QByteArray("\x00\xff\x10", 3)), Valor::Bytes(QByteArray(9000, '\x7f')),
          Valor::Nulo(Valor::Tipo::Bytes), Valor::Bytes("x")}},
    };
    QStringList nombres;
    std::vector<Recordset::Fila> filas(4);
    for (const auto& c : columnas) {
        nombres << QString::fromLatin1(c.nombre);
        for (size_t f = 0; f < filas.size(); ++f)
            filas[f].push_back(c.valores[f]);
    }
    RespuestaTds respuesta = RespuestaDeFilas(Recordset(nombres, filas));
    ASSERT_EQ(respuesta.partes.size(), 1u);
    const auto& enviadas = respuesta.partes[0].resultado->columnas;
    for (size_t c = 0; c < columnas.size(); ++c)
        EXPECT_EQ(int(enviadas[c].tipo), int(columnas[c].tipo)) << columnas[c].nombre;
    EXPECT_EQ(enviadas[2].precision, 38);
    EXPECT_EQ(enviadas[2].escala, 0);
    EXPECT_EQ(enviadas[3].escala, 2);
    EXPECT_EQ(enviadas[4].escala, 28);
    puente_.Peer().Responder("qorGetExtremos", respuesta);

    Recordset rs = Operacion(Comando::Procedimiento("qorGetExtremos"));
    ASSERT_TRUE(cajas_.Mostradas().empty()) << cajas_.Mostradas()[0].texto.toStdString();
    ASSERT_EQ(rs.Filas(), 4);
    EXPECT_EQ(rs.Columnas(), nombres);
    ASSERT_FALSE(puente_.Peer().Llamadas().empty());
    EXPECT_TRUE(puente_.Peer().Llamadas().back().cifrada) << "the answer went through TLS";
    // The session asked for whole (max) values once, after its login and through TLS.
    const auto preparaciones = puente_.Peer().Preparaciones();
    ASSERT_EQ(preparaciones.size(), 1u);
    EXPECT_EQ(preparaciones[0].lote, "SET TEXTSIZE 2147483647");
    EXPECT_TRUE(preparaciones[0].cifrada);
    for (size_t f = 0; f < filas.size(); ++f, rs.Siguiente()) {
        for (size_t c = 0; c < columnas.size(); ++c) {
            const Valor& esperado = columnas[c].valores[f];
            const Valor& leido = rs[nombres[int(c)]];
            const std::string donde = std::string(columnas[c].nombre) + " fila " + std::to_string(f);
            EXPECT_EQ(leido.esNulo(), esperado.esNulo()) << donde;
            EXPECT_EQ(leido.tipo(), esperado.tipo()) << donde << ": " << leido.describir().toStdString();
            EXPECT_EQ(leido, esperado) << donde << ": " << leido.describir().left(200).toStdString();
            if (!esperado.esNulo() && esperado.tipo() == Valor::Tipo::Decimal) {
                EXPECT_EQ(leido.aDecimal().texto(), esperado.aDecimal().conEscala(enviadas[c].escala).texto())
                    << donde << ": the column's scale is kept";
            }
            if (!esperado.esNulo() && esperado.tipo() == Valor::Tipo::FechaHora) {
                EXPECT_EQ(leido.aFechaHora(), esperado.aFechaHora()) << donde;
            }
        }
    }
}

// money is what some suite columns are; it reads with its four decimals, at both ends of its range.
TEST_F(PuenteTdsTest, MoneyReadsWithItsFourDecimalsAtBothEnds)
{
    const char* valores[] = {"922337203685477.5807", "-922337203685477.5808", "0.0001", "-12.3400", "0.0000"};
    std::vector<FilaTds> filas;
    for (const char* v : valores)
        filas.push_back({QString::fromLatin1(v)});
    filas.push_back({std::nullopt});
    puente_.Peer().Responder("qorGetMoney", RespuestaTds().Resultado({{"Monto", TipoTds::Money}}, filas));
    Recordset rs = Operacion(Comando::Procedimiento("qorGetMoney"));
    ASSERT_TRUE(cajas_.Mostradas().empty()) << cajas_.Mostradas()[0].texto.toStdString();
    ASSERT_EQ(rs.Filas(), 6);
    for (const char* v : valores) {
        EXPECT_EQ(rs["Monto"].tipo(), Valor::Tipo::Decimal) << v;
        EXPECT_EQ(rs["Monto"].aDecimal().texto(), v);
        rs.Siguiente();
    }
    EXPECT_TRUE(rs["Monto"].esNulo());
    EXPECT_EQ(rs["Monto"].tipo(), Valor::Tipo::Decimal);
}

// Every table of the demo database, read with a statement through the bridge, holds what the
// stand-in reads from the file itself: the same columns, the same rows, each value of the same
// kind and amount (a decimal column comes with one scale for all its rows, as a server's does, and
// a time in the three-hundredths of a second of datetime).
TEST_F(PuenteTdsTest, EveryDemoTableReadsTheSameThroughTheBridgeAsFromTheFile)
{
    const QString ruta = dir_.archivo("suite.db");
    puente_.Servir(ruta);
    OpcionesApertura op;
    auto archivo = AbrirSqlite(ruta, op);
    Recordset tablas = archivo->Ejecutar(
        Comando::Sentencia("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                           "ORDER BY name"));
    ASSERT_GT(tablas.Filas(), 20);
    int filas = 0;
    for (; !tablas.Fin(); tablas.Siguiente()) {
        const QString tabla = tablas["name"].aTexto();
        // The name comes from the file's own catalogue, never from outside.
        const Comando todo = Comando::Sentencia(QStringLiteral("SELECT * FROM \"%1\"").arg(tabla));
        Recordset esperado = archivo->Ejecutar(todo);
        Recordset leido = Operacion(todo);
        ASSERT_TRUE(cajas_.Mostradas().empty())
            << tabla.toStdString() << ": " << cajas_.Mostradas()[0].texto.toStdString();
        ASSERT_EQ(leido.Columnas(), esperado.Columnas()) << tabla.toStdString();
        ASSERT_EQ(leido.Filas(), esperado.Filas()) << tabla.toStdString();
        filas += esperado.Filas();
        for (int f = 0; f < esperado.Filas(); ++f) {
            for (int c = 0; c < esperado.Columnas().size(); ++c) {
                const Valor a = comoDatetime(esperado.TodasLasFilas()[size_t(f)][size_t(c)]);
                const Valor& b = leido.TodasLasFilas()[size_t(f)][size_t(c)];
                EXPECT_EQ(b, a) << tabla.toStdString() << "." << esperado.Columnas()[c].toStdString()
                                << " fila " << f << ": " << a.describir().left(80).toStdString() << " / "
                                << b.describir().left(80).toStdString();
            }
        }
    }
    archivo->Cerrar();
    EXPECT_GT(filas, 100);
}

// A handler that writes and then reads, and one that refuses after it wrote: the first answers
// its rows after the write's count, the second the stand-in's own text, raised inside the procedure
// with its return status; what each stored is what the stand-in stores.
TEST_F(PuenteTdsTest, ProceduresThatWriteThenReadOrRefuseAnswerAsTheStandInDoes)
{
    const QString ruta = dir_.archivo("suite.db");
    puente_.Servir(ruta);
    RegistrarProcedimiento("pruebaPuenteAnotar", [](ContextoProcedimiento& ctx) {
        ctx.Ejecutar("CREATE TABLE IF NOT EXISTS PruebaPuente (Texto TEXT, Monto DECIMAL(18,2))");
        ctx.Ejecutar("INSERT INTO PruebaPuente VALUES (@Texto, @Monto)",
                     {{"@Texto", ctx.Param("@Texto")}, {"@Monto", ctx.Param("@Monto")}});
        if (ctx.Numero("@Monto") < Decimal(0))
            throw ErrorBaseDatos(QString::fromUtf8("El monto no puede ser negativo: ¡revíselo!"));
        return ctx.Consultar(
            "SELECT Texto, Monto, (SELECT COUNT(*) FROM PruebaPuente) AS Cuantas FROM PruebaPuente "
            "ORDER BY rowid DESC LIMIT 1");
    });
    Recordset rs = Operacion(
        Comando::Procedimiento("pruebaPuenteAnotar").Param("@Texto", t("Niño")).Param("@Monto", D("12.50")));
    ASSERT_EQ(rs.Filas(), 1);
    EXPECT_EQ(rs["Texto"], Valor(t("Niño")));
    // The file keeps 12.50 as the number 12.5, and the stand-in answers it so.
    EXPECT_EQ(rs["Monto"].aDecimal().texto(), "12.5");
    EXPECT_EQ(rs["Cuantas"], Valor(1));
    EXPECT_TRUE(cajas_.Mostradas().empty());

    EXPECT_TRUE(AbrirConexion());
    try {
        Conexion.Ejecutar(
            Comando::Procedimiento("pruebaPuenteAnotar").Param("@Texto", "b").Param("@Monto", D("-1")));
        ADD_FAILURE() << "the refusal did not reach the caller";
    } catch (const ErrorBaseDatos& e) {
        EXPECT_EQ(e.mensaje(), t("El monto no puede ser negativo: ¡revíselo!"));
    }
    CerrarConexion();
    const auto llamadas = puente_.Peer().LlamadasA("pruebaPuenteAnotar");
    ASSERT_EQ(llamadas.size(), 2u) << "each call sent once";
    EXPECT_EQ(llamadas[1].describir(), QStringList({"@Texto nvarchar='b'", "@Monto decimal(38,0)='-1'"}));

    // The refused call leaves nothing: each call is one transaction of the stand-in's.
    OpcionesApertura op;
    auto archivo = AbrirSqlite(ruta, op);
    Recordset guardadas =
        archivo->Ejecutar(Comando::Sentencia("SELECT Texto, Monto FROM PruebaPuente ORDER BY rowid"));
    ASSERT_EQ(guardadas.Filas(), 1);
    EXPECT_EQ(guardadas["Texto"], Valor(t("Niño")));
    EXPECT_EQ(guardadas["Monto"].aDecimal(), D("12.5"));
    archivo->Cerrar();
}

} // namespace puente_tds
