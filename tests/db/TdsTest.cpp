#include <gtest/gtest.h>

#include <QTcpServer>

#include "db/Conexion.h"
#include "db/Sesion.h"
#include "db/tds/ConexionTds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

struct CasoDestino {
    const char* origen;
    const char* host;
    int puerto;
    const char* instancia;
    const char* servidor;
};

TEST(DestinoTds, DataSourceForms)
{
    for (const auto& c : {CasoDestino{"srv01", "srv01", 0, "", "srv01"},
                          CasoDestino{"10.0.0.5,1500", "10.0.0.5", 1500, "", "10.0.0.5:1500"},
                          CasoDestino{"srv01\\SQLEXPRESS", "srv01", 0, "SQLEXPRESS", "srv01\\SQLEXPRESS"},
                          CasoDestino{"tcp:srv01, 1433", "srv01", 1433, "", "srv01:1433"},
                          CasoDestino{" srv01\\INST,1600 ", "srv01", 1600, "", "srv01:1600"}}) {
        DestinoTds d = LeerDestinoTds(QString::fromUtf8(c.origen));
        EXPECT_EQ(d.host, c.host) << c.origen;
        EXPECT_EQ(d.puerto, c.puerto) << c.origen;
        EXPECT_EQ(d.instancia, c.instancia) << c.origen;
        EXPECT_EQ(d.nombreServidor(), c.servidor) << c.origen;
    }
}

TEST(DestinoTds, StatementParametersAreDeclaredWithTheirTypes)
{
    std::vector<Parametro> p = {{"@IdCaja", Valor(5)},
                                {"@Grande", Valor(5000000000LL)},
                                {"@Nombre", Valor(QStringLiteral("Peña"))},
                                {"@Monto", Valor(*Decimal::leer("12.345"))},
                                {"@Fecha", Valor(QDateTime(QDate(2024, 1, 2), QTime(3, 4)))},
                                {"@Activo", Valor(true)},
                                {"@Nada", Valor::Nulo(Valor::Tipo::Entero)},
                                {"@Largo", Valor(QString(5000, QLatin1Char('x')))}};
    EXPECT_EQ(DeclaracionParametros(p),
              "@IdCaja int, @Grande bigint, @Nombre nvarchar(4000), @Monto decimal(38,3), @Fecha datetime, "
              "@Activo bit, @Nada int, @Largo nvarchar(max)");
}

TEST(DestinoTds, CallsWithValuesDbLibCannotSendGoAsAnExecOfTheProcedure)
{
    EnvioTds directo =
        PrepararEnvio(Comando::Procedimiento("qorGetCajas").Param("@Opcion", "01").Param("@IdCaja", 1));
    EXPECT_EQ(directo.procedimiento, "qorGetCajas");
    EXPECT_EQ(directo.parametros.size(), 2u);

    EnvioTds e = PrepararEnvio(Comando::Procedimiento("dbo.qorSetCaja")
                                   .Param("@Opcion", "01")
                                   .Param("@Nombre", "")
                                   .Param("@Monto", Valor::Nulo(Valor::Tipo::Decimal)));
    EXPECT_EQ(e.procedimiento, "sp_executesql");
    ASSERT_EQ(e.parametros.size(), 3u);
    EXPECT_EQ(e.parametros[0].valor.aTexto(),
              "DECLARE @Nombre nvarchar(4000) = N''; DECLARE @Monto decimal(38,0) = NULL; "
              "EXEC dbo.qorSetCaja @Opcion = @Opcion, @Nombre = @Nombre, @Monto = @Monto");
    EXPECT_EQ(e.parametros[1].valor.aTexto(), "@Opcion nvarchar(4000)");
    EXPECT_EQ(e.parametros[2].nombre, "@Opcion");
}

TEST(DestinoTds, NamesThatWouldChangeAWrappedStatementAreRefused)
{
    for (const char* proc : {"qorX; DROP TABLE Cajas", "qorX--", "[qorX]", "qor X"})
        EXPECT_THROW(PrepararEnvio(Comando::Procedimiento(proc).Param("@Nombre", "")), ErrorBaseDatos)
            << proc;
    for (const char* nombre : {"@a = 1; --", "@a b", "@a'", "@"})
        EXPECT_THROW(PrepararEnvio(Comando::Procedimiento("qorX").Param(nombre, "")), ErrorBaseDatos)
            << nombre;
}

TEST(ConexionTdsRed, ARefusedConnectionAnswersTheDriverTextWithoutThePassword)
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer s;
    ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
    quint16 puerto = s.serverPort();
    s.close();

    TempDir dir;
    QString ruta = dir.archivo("credenciales");
    EscribirArchivo(ruta, "clave_sql = S3creta-Muy-Unica\n", 0600);
    qputenv("TRAMONTA_CREDENCIALES", ruta.toUtf8());
    Sesion.CadenaConexion = QStringLiteral("Provider=SQLOLEDB.1;User ID=qor;Initial Catalog=TramontaOne;"
                                           "Data Source=127.0.0.1,%1")
                                .arg(puerto);
    ScriptedDialogs cajas;
    EXPECT_FALSE(AbrirConexion("S", 5));
    ASSERT_EQ(cajas.Mostradas().size(), 1u);
    EXPECT_EQ(cajas.Mostradas()[0].titulo, "Error");
    EXPECT_FALSE(cajas.Mostradas()[0].texto.isEmpty());
    EXPECT_FALSE(cajas.Mostradas()[0].texto.contains("S3creta"));
    qunsetenv("TRAMONTA_CREDENCIALES");
}

} // namespace
