/*
 * Checks the steps from a data source text to a SQL Server connection through FreeTDS: reading the
 * destination, preparing a call's parameters, and building and storing the FreeTDS configuration.
 * The text-building steps need no server, so their results are compared exactly or searched for
 * the lines that matter. One test does try to connect, to a closed local port, and looks at the
 * dialog that results. That test sets process-wide state, the session and an environment variable,
 * while the last two share the one configuration file that is rewritten in place.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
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

// A source text and what it must be read as. A puerto of 0 means the text named no port, and an
// empty instancia that no instance is kept.
struct CasoDestino {
    const char* origen;
    const char* host;
    int puerto;
    const char* instancia;
    const char* servidor;
};

TEST(DestinoTds, DataSourceForms)
{
    // The last case shows which part wins: in " srv01\INST,1600 " the outer spaces go, the port
    // 1600 is kept and INST is dropped, giving srv01:1600. The tcp: prefix and a space after the
    // comma are tolerated too.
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
    // The declared type depends on the value. 5000000000 is above the int maximum of 2147483647,
    // so it becomes bigint; 12.345 has three decimals, so its scale is 3; 5000 characters exceed
    // the 4000 that nvarchar(n) allows, so it becomes max. Shorter text is declared as 4000
    // whatever its length, and a null keeps the type it was given.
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
    // Neither value is empty or null, so the procedure is called by its own name with its
    // parameters untouched.
    EnvioTds directo =
        PrepararEnvio(Comando::Procedimiento("qorGetCajas").Param("@Opcion", "01").Param("@IdCaja", 1));
    EXPECT_EQ(directo.procedimiento, "qorGetCajas");
    EXPECT_EQ(directo.parametros.size(), 2u);

    // The empty text and the null decimal force the wrapped form. Both become literals in DECLARE
    // statements, while @Opcion still travels as a real parameter.
    EnvioTds e = PrepararEnvio(Comando::Procedimiento("dbo.qorSetCaja")
                                   .Param("@Opcion", "01")
                                   .Param("@Nombre", "")
                                   .Param("@Monto", Valor::Nulo(Valor::Tipo::Decimal)));
    EXPECT_EQ(e.procedimiento, "sp_executesql");
    // Three entries: the statement, the declaration list, and the one value that can be sent. The
    // assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(e.parametros.size(), 3u);
    EXPECT_EQ(e.parametros[0].valor.aTexto(),
              "DECLARE @Nombre nvarchar(4000) = N''; DECLARE @Monto decimal(38,0) = NULL; "
              "EXEC dbo.qorSetCaja @Opcion = @Opcion, @Nombre = @Nombre, @Monto = @Monto");
    EXPECT_EQ(e.parametros[1].valor.aTexto(), "@Opcion nvarchar(4000)");
    EXPECT_EQ(e.parametros[2].nombre, "@Opcion");
}

TEST(DestinoTds, NamesThatWouldChangeAWrappedStatementAreRefused)
{
    // The empty value forces the wrapped form, where the procedure name becomes part of the SQL
    // text. A separator, comment mark, bracket or space in it must therefore throw.
    for (const char* proc : {"qorX; DROP TABLE Cajas", "qorX--", "[qorX]", "qor X"})
        EXPECT_THROW(PrepararEnvio(Comando::Procedimiento(proc).Param("@Nombre", "")), ErrorBaseDatos)
            << proc;
    // Parameter names are pasted into the DECLARE and EXEC text as well, so they get the same
    // treatment. A lone "@" names nothing and is refused.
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
    // The connection string carries no password; the only one is in the credentials file. Finding
    // "S3creta" in the dialog would mean it leaked from there.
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

namespace
{

TEST(ConfiguracionTds, EncryptionIsRequiredAndTheCertificateCheckedUnlessTheSettingsSayOtherwise)
{
    DestinoTds d = LeerDestinoTds("srv01.example.com,1500");
    // The whole text is compared, so the order of the settings and the tabs count. A default
    // CifradoTds gives the strict values: encryption required, system authorities and the host
    // name checked.
    EXPECT_EQ(ConfiguracionFreeTds(d, CifradoTds()),
              "[srv01.example.com]\n\thost = srv01.example.com\n\tport = 1500\n\ttds version = 7.4\n"
              "\tclient charset = UTF-8\n\tencryption = require\n\tca file = system\n"
              "\tcheck certificate hostname = yes\n");
    TempDir dir;
    const QString pem = dir.archivo("ca.pem");
    EscribirArchivo(pem, "-----BEGIN CERTIFICATE-----\n", 0644);
    CifradoTds solicitado{false, pem};
    const QString texto = ConfiguracionFreeTds(LeerDestinoTds("srv01\\CAJAS"), solicitado);
    EXPECT_TRUE(texto.contains("\tinstance = CAJAS\n")) << texto.toStdString();
    // A named instance without a port is read with puerto 0, and that 0 must not be written as a
    // port.
    EXPECT_FALSE(texto.contains("port")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("\tencryption = request\n"));
    EXPECT_TRUE(texto.contains("\tca file = " + pem + "\n"));
    EXPECT_TRUE(texto.contains("\tcheck certificate hostname = yes\n")) << "also when lowered";
}

TEST(ConfiguracionTds, NothingOutsideCanAddALineToTheConfiguration)
{
    // Each host holds a character that could end the value or alter the file's structure, such as
    // a line break, a comment mark or a section bracket. They are set directly on the field, so
    // the refusal has to come from ConfiguracionFreeTds and not from the parsing.
    const char* hosts[] = {"srv\n\tencryption = off", "srv;x", "srv=1", "[srv]", "srv x", "srv#", "srv\x01"};
    for (const char* h : hosts) {
        DestinoTds d;
        d.host = QString::fromUtf8(h);
        EXPECT_THROW(ConfiguracionFreeTds(d, CifradoTds()), ErrorBaseDatos) << h;
    }
    DestinoTds d = LeerDestinoTds("srv01");
    d.instancia = "CAJAS\n\tencryption = off";
    EXPECT_THROW(ConfiguracionFreeTds(d, CifradoTds()), ErrorBaseDatos);
    for (const char* ruta : {"/tmp/ca.pem\n\tencryption = off", "/tmp/ca.pem # x", "/tmp/a  b.pem", "ca.pem"})
        EXPECT_THROW(ConfiguracionFreeTds(LeerDestinoTds("srv01"), CifradoTds{true, QString::fromUtf8(ruta)}),
                     ErrorBaseDatos)
            << ruta;
}

TEST(ConfiguracionTds, TheSettingsSectionAndItsValues)
{
    TempDir dir;
    const QString ini = dir.archivo("Velora.ini");
    EXPECT_TRUE(LeerCifradoTds(ini).requerido) << "no file: required";
    EXPECT_TRUE(LeerCifradoTds(QString()).requerido);
    // The mixed case of "Request" and the spaces around the path are deliberate: the value must
    // still be recognised and the path trimmed.
    EscribirArchivo(ini, "[SQLSERVER]\nCIFRADO=Request\nCERTIFICADO= /etc/ssl/caja.pem \n");
    CifradoTds c = LeerCifradoTds(ini);
    EXPECT_FALSE(c.requerido);
    EXPECT_EQ(c.certificado, "/etc/ssl/caja.pem");
    // An unknown value throws instead of falling back to a default.
    EscribirArchivo(ini, "[SQLSERVER]\nCIFRADO=strict\n");
    EXPECT_THROW(LeerCifradoTds(ini), ErrorBaseDatos);
    EXPECT_EQ(LeerCifradoTds(QString()).tlsMinimo, 12) << "TLS 1.2 at least unless the settings say less";
    // The floor is held as major times ten plus minor, so "1.2" becomes 12. An empty value keeps
    // the default, surrounding spaces are ignored, and "1" without its minor part is refused.
    const struct {
        const char* valor;
        int minimo; // 0: refused
    } versiones[] = {{"", 12}, {"1.0", 10}, {"1.1", 11},   {" 1.2 ", 12}, {"1.3", 13},
                     {"1", 0}, {"1.4", 0},  {"TLS1.0", 0}, {"ssl3", 0}};
    for (const auto& v : versiones) {
        EscribirArchivo(ini, QByteArray("[SQLSERVER]\nTLSMINIMO=") + v.valor + "\n");
        if (v.minimo)
            EXPECT_EQ(LeerCifradoTds(ini).tlsMinimo, v.minimo) << v.valor;
        else
            EXPECT_THROW(LeerCifradoTds(ini), ErrorBaseDatos) << v.valor;
    }
}

// From TLS 1.2 on, the suites the HTTPS and FTP links take; below it, a legacy server's, which are
// FreeTDS's own.
TEST(ConfiguracionTds, TheSuitesOfferedFollowTheFloor)
{
    // GnuTLS applies a priority string from left to right, so each group is cleared before its
    // allowed members are added. The leading colon lets this part follow the version list.
    const QByteArray suites =
        ":-KX-ALL:+ECDHE-ECDSA:+ECDHE-RSA:+DHE-RSA:-CIPHER-ALL:+AES-128-GCM:+AES-256-GCM:"
        "+CHACHA20-POLY1305:-MAC-ALL:+AEAD";
    const struct {
        int minimo;
        QByteArray prioridad;
    } casos[] = {
        {10, {}},
        {11, {}},
        {12, "NORMAL:%COMPAT:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2" + suites},
        {13, "NORMAL:%COMPAT:-VERS-ALL:+VERS-TLS1.3" + suites},
    };
    for (const auto& c : casos) {
        CifradoTds cifrado;
        cifrado.tlsMinimo = c.minimo;
        EXPECT_EQ(PrioridadTls(cifrado), c.prioridad) << c.minimo;
    }
}

TEST(ConfiguracionTds, ThePrivateFileIsTheOwnersOnly)
{
    const QString ruta = EscribirConfiguracionFreeTds("[x]\n");
    QFileInfo f(ruta);
    // Masks out the owner's bits; what remains, reading or writing by group or others, must be
    // empty.
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                 QFileDevice::WriteOther),
              QFileDevice::Permissions());
    QFileInfo carpeta(f.absolutePath());
    EXPECT_EQ(carpeta.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther |
                                       QFileDevice::ExeOther | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
    EXPECT_EQ(EscribirConfiguracionFreeTds("[y]\n"), ruta) << "one file, rewritten when its text changes";
}

TEST(ConfiguracionTds, TheFileIsWrittenAgainOnlyWhenItsTextChanges)
{
    const QString ruta = EscribirConfiguracionFreeTds("[a]\n");
    // A date far in the past makes any rewrite visible at once, without waiting for the clock to
    // move on.
    const QDateTime antigua(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    auto envejecer = [&] {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(antigua, QFileDevice::FileModificationTime));
    };
    envejecer();
    EXPECT_EQ(EscribirConfiguracionFreeTds("[a]\n"), ruta);
    EXPECT_EQ(QFileInfo(ruta).lastModified().toUTC(), antigua) << "the same text is not written again";
    EscribirConfiguracionFreeTds("[b]\n");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[b]\n");
    f.close();
    // The text stays "[b]" while the file is gone, so comparing only with the last text written
    // would wrongly skip this write.
    QFile::remove(ruta);
    EscribirConfiguracionFreeTds("[b]\n");
    EXPECT_TRUE(QFileInfo::exists(ruta)) << "a file that went is written again";
}

} // namespace
