// The FreeTDS back end on the wire, through AbrirConexion, against the loopback TDS peer.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

#include "EnlaceTds.h"
#include "db/Conexion.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "db/tds/ConexionTds.h"
#include "support/PeerHttp.h"
#include "support/PeerTds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

// Turns a UTF-8 literal into a QString, for texts with accents: the two bytes of "ñ" become one
// character.
QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// Every test here talks to a real loopback peer and then compares two sides: what the program got
// or showed, and what the peer recorded.
class TdsRed : public PruebaEnlaceTds
{
protected:
    void SetUp() override
    {
        // The base goes first because the next call already uses its peer_.
        PruebaEnlaceTds::SetUp();
        // This peer cannot encrypt: the wire tests lower the link to "request" explicitly.
        Conectar(peer_.Origen(), "[SQLSERVER]\nCIFRADO=request\n");
    }

    // Opens, runs one command, closes: the shape of every operation.
    Recordset Operacion(const Comando& c)
    {
        // This cannot be an ASSERT, since the function returns a value; after a failed open the
        // command is still tried and fails in its turn.
        EXPECT_TRUE(AbrirConexion());
        // Closes the shared connection on leaving, also when Ejecutar throws. The result is built
        // before that, and callers go on reading its rows after the close.
        CierreConexion cierre;
        return Conexion.Ejecutar(c);
    }

    // Finds a call by the procedure it reaches, even when it travelled inside sp_executesql. With
    // no call recorded it returns an empty LlamadaTds, so the caller's checks fail instead of
    // reading the front of an empty list.
    LlamadaTds UnicaLlamadaA(const QString& proc)
    {
        auto ls = peer_.LlamadasA(proc);
        EXPECT_EQ(ls.size(), 1u) << proc.toStdString();
        return ls.empty() ? LlamadaTds() : ls.front();
    }
};

TEST_F(TdsRed, TheLoginCarriesTheConnectionStringAndTheStoredPasswordOverTds74)
{
    ASSERT_TRUE(AbrirConexion("S", 10));
    auto logins = peer_.Logins();
    // Fatal, because the lines below index the first login.
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].usuario, "qor");
    EXPECT_EQ(logins[0].clave, ClaveEnlaceTds);
    EXPECT_EQ(logins[0].base, "TramontaOne");
    // The value a client sends in its login for TDS 7.4.
    EXPECT_EQ(logins[0].versionTds, 0x74000004u);
    // Lowered to "request", the client offers encryption (ENCRYPT_OFF); this server does not support
    // it and the login goes on in the clear.
    EXPECT_EQ(logins[0].cifradoPedido, 0x00);
    EXPECT_TRUE(logins[0].aceptado);
    EXPECT_TRUE(cajas_.Mostradas().empty());
    CerrarConexion();
    // CerrarConexion only hands the session back to be held for the next operation; the socket
    // closes when the held sessions are dropped, and only then can the peer count down to none.
    CerrarSesionesRetenidas();
    EXPECT_TRUE(peer_.EsperarSinConexiones(5000));
}

TEST_F(TdsRed, ByDefaultAServerThatRefusesEncryptionNeverReceivesTheLogin)
{
    // Nothing in the settings: encryption is required. The machine's and the user's FreeTDS files
    // say otherwise and must not count.
    Sesion.ArchivoIni.clear();
    // Turns encryption off both globally and for this very host, so that if either section were
    // read the login would go out in the clear and the checks below would fail.
    const QByteArray floja =
        "[global]\n\tencryption = off\n[127.0.0.1]\n\thost = 127.0.0.1\n\tencryption = off\n";
    EscribirArchivo(dir_.archivo("freetds.conf"), floja, 0600);
    EscribirArchivo(dir_.archivo(".freetds.conf"), floja, 0600);
    // The same content is offered through both routes FreeTDS knows: the file named by this
    // variable and a .freetds.conf.
    qputenv("FREETDSCONF", dir_.archivo("freetds.conf").toUtf8());
    // The empty entry must stay first: it runs with no settings file at all, and the later ones
    // set ArchivoIni for good. The last one shows that spaces and capitals around the value do not
    // matter.
    for (const char* ajustes : {"", "[SQLSERVER]\nCIFRADO=require\n", "[SQLSERVER]\nCIFRADO= REQUIRE \n"}) {
        peer_.Olvidar();
        cajas_.Olvidar();
        if (*ajustes) {
            Sesion.ArchivoIni = dir_.archivo("Velora.ini");
            EscribirArchivo(Sesion.ArchivoIni, ajustes, 0600);
        }
        EXPECT_FALSE(AbrirConexion("S", 10)) << ajustes;
        EXPECT_FALSE(Conexion.Abierta());
        // The list must hold exactly one element, which also proves that the client did not come
        // back with a second, weaker offer after the refusal.
        EXPECT_EQ(peer_.Prelogins(), std::vector<int>{0x01}) << "the client asks for encryption (ENCRYPT_ON)";
        EXPECT_TRUE(peer_.Logins().empty()) << "no LOGIN7, so no password, reached the peer";
        ASSERT_EQ(cajas_.Mostradas().size(), 1u);
        EXPECT_EQ(cajas_.Mostradas()[0].titulo, "Error");
        EXPECT_FALSE(cajas_.Mostradas()[0].texto.contains(ClaveEnlaceTds));
        // The reason has to be the missing encryption; a box about anything else, such as a
        // time-out, would mean the link failed for a different cause.
        EXPECT_TRUE(cajas_.Mostradas()[0].texto.contains(t("La conexión exige cifrado")))
            << cajas_.Mostradas()[0].texto.toStdString();
    }
}

TEST_F(TdsRed, AnEncryptionSettingItCannotTakeOpensNothing)
{
    struct Caso {
        const char* ajustes;
        const char* mensaje;
    };
    // The numbers sit just outside the accepted range of 1 to 3600: 0 is one below and 3601 one
    // above. The certificate rows separate a well-formed path that cannot be read from paths
    // refused for their form, one for its ";" and one for being relative.
    const Caso casos[] = {
        {"[SQLSERVER]\nCIFRADO=off\n",
         "El valor \"off\" de CIFRADO en la sección [SQLSERVER] no es válido: use "
         "require o request."},
        {"[SQLSERVER]\nCIFRADO=no\n",
         "El valor \"no\" de CIFRADO en la sección [SQLSERVER] no es válido: use "
         "require o request."},
        {"[SQLSERVER]\nCERTIFICADO=/no/existe.pem\n", "No se puede leer el certificado /no/existe.pem."},
        {"[SQLSERVER]\nCERTIFICADO=/tmp/a;b.pem\n", "La ruta del certificado \"/tmp/a;b.pem\" no es válida: "
                                                    "debe ser una ruta completa sin \";\", \"#\" ni "
                                                    "espacios dobles."},
        {"[SQLSERVER]\nCIFRADO=request\nTIEMPO=0\n", "El valor \"0\" de TIEMPO en la sección [SQLSERVER] no "
                                                     "es válido: use un número de segundos de 1 a 3600."},
        {"[SQLSERVER]\nCIFRADO=request\nTIEMPO=diez\n",
         "El valor \"diez\" de TIEMPO en la sección [SQLSERVER] no es válido: use un número de segundos de 1 "
         "a "
         "3600."},
        {"[SQLSERVER]\nCIFRADO=request\nCONEXION=3601\n",
         "El valor \"3601\" de CONEXION en la sección [SQLSERVER] no es válido: use un número de segundos de "
         "1 a "
         "3600."},
        {"[SQLSERVER]\nCERTIFICADO=ca.pem\n",
         "La ruta del certificado \"ca.pem\" no es válida: debe ser una ruta completa sin \";\", \"#\" ni "
         "espacios dobles."},
    };
    for (const auto& c : casos) {
        cajas_.Olvidar();
        // The file is rewritten for each case and takes effect at the next AbrirConexion, without
        // connecting the fixture again.
        EscribirArchivo(Sesion.ArchivoIni, c.ajustes, 0600);
        EXPECT_FALSE(AbrirConexion("S", 10)) << c.ajustes;
        ASSERT_EQ(cajas_.Mostradas().size(), 1u) << c.ajustes;
        // The whole text is compared, so the box must quote the refused value and name its key
        // exactly as the user wrote them.
        EXPECT_EQ(cajas_.Mostradas()[0].texto, t(c.mensaje));
    }
    // Checked once after the loop: the peer is not reset between cases, so a single connection
    // from any of them would show here.
    EXPECT_EQ(peer_.ConexionesAceptadas(), 0) << "nothing is sent on a setting refused";
}

// Whoever can rewrite the settings can point the shared login at a server of his own, or lower the
// link's protection: a settings file or folder other accounts can write opens nothing.
TEST_F(TdsRed, ASettingsFileOrFolderOtherAccountsCanWriteOpensNothing)
{
    const QString ruta = Sesion.ArchivoIni;
    // What counts is the write permission of group and others: 0666 and 0777 have it, while 0644
    // in a 0755 folder lets others read but not write, and opens. The first two rows each loosen
    // one side and keep the other private, so each message has a single cause.
    const struct {
        int archivo, carpeta;
        QString mensaje; // null: it opens
    } casos[] = {
        {0666, 0700,
         t("El archivo de ajustes %1 puede ser modificado por otros usuarios; déjelo modificable solo para "
           "su "
           "dueño (chmod go-w %1).")
             .arg(ruta)},
        {0600, 0777,
         t("La carpeta %1 del archivo de ajustes %2 puede ser modificada por otros usuarios; déjela "
           "modificable solo para su dueño (chmod go-w %1).")
             .arg(dir_.ruta(), ruta)},
        {0644, 0755, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        cajas_.Olvidar();
        peer_.Olvidar();
        ::chmod(QFile::encodeName(ruta).constData(), mode_t(c.archivo));
        ::chmod(QFile::encodeName(dir_.ruta()).constData(), mode_t(c.carpeta));
        // The result is kept so that the folder can go back to 0700 before any check: a failing
        // ASSERT leaves the test at once and would otherwise leave the folder open to everybody.
        const bool abierta = AbrirConexion("S", 10);
        ::chmod(QFile::encodeName(dir_.ruta()).constData(), 0700);
        // Runs after a refused open too, so that no case starts with the connection of the one
        // before.
        CerrarConexion();
        // A null message marks the row that must open; it has to end with exactly one login and no
        // box.
        if (c.mensaje.isNull()) {
            EXPECT_TRUE(abierta);
            EXPECT_TRUE(cajas_.Mostradas().empty());
            EXPECT_EQ(peer_.Logins().size(), 1u);
            continue;
        }
        EXPECT_FALSE(abierta);
        ASSERT_EQ(cajas_.Mostradas().size(), 1u);
        EXPECT_EQ(cajas_.Mostradas()[0].texto, c.mensaje);
        EXPECT_EQ(peer_.ConexionesAceptadas(), 0) << "nothing is sent on a settings file others can change";
    }
}

// A settings file another account owns is its to rewrite whatever its mode: 0644 in a 0755 folder,
// it opens nothing and the server sees no login; given to root it opens. (Only root can give a file
// to another account.)
TEST_F(TdsRed, ASettingsFileAnotherAccountOwnsOpensNothing)
{
    // Without root the chown below would fail, and the test would report an error that says
    // nothing about the program.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another account";
    const QString ruta = Sesion.ArchivoIni;
    ::chmod(QFile::encodeName(ruta).constData(), 0644);
    ::chmod(QFile::encodeName(dir_.ruta()).constData(), 0755);
    // The number needs no account behind it, and the message shows it as a number. gid_t(-1)
    // leaves the group as it was, so only the owner changes.
    ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), 54321, gid_t(-1)), 0);
    EXPECT_FALSE(AbrirConexion("S", 10));
    ASSERT_EQ(cajas_.Mostradas().size(), 1u);
    // The text names both the owner found and the account running the program, which is root here
    // because of the skip above.
    EXPECT_EQ(
        cajas_.Mostradas()[0].texto,
        t("El archivo de ajustes %1 pertenece a la cuenta 54321, que no es la que usa el programa (root) ni "
          "root; désela a una de ellas (chown root %1).")
            .arg(ruta));
    EXPECT_EQ(peer_.ConexionesAceptadas(), 0) << "no login is sent on a file another account owns";
    cajas_.Olvidar();
    // Only the owner changes back; the modes stay at 0644 and 0755. That the same file now opens
    // proves the ownership alone was the reason for the refusal.
    ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), 0, gid_t(-1)), 0);
    EXPECT_TRUE(AbrirConexion("S", 10));
    CerrarConexion();
    EXPECT_TRUE(cajas_.Mostradas().empty());
    EXPECT_EQ(peer_.Logins().size(), 1u);
    ::chmod(QFile::encodeName(dir_.ruta()).constData(), 0700);
}

TEST_F(TdsRed, AProcedureCallArrivesWithItsNamesTypesAndValuesInOrder)
{
    // An answer has to be scripted before the call, even though the test is about the parameters:
    // the peer answers a procedure it does not know with an error, and Ejecutar would throw.
    peer_.Responder("qorSetCaja", RespuestaTds().Resultado({{"Error", TipoTds::NVarChar}}, {{QString()}}));
    // The values are picked for the type each one forces. 5000000000 is above 2147483647, the
    // largest int, so it must go as bigint, while -42 stays int. The scale of a decimal follows
    // its digits: 1234.567 has three and goes as decimal(38,3), -0.05 has two and goes as
    // decimal(38,2). The typed Nulls must still declare their type.
    Recordset rs = Operacion(Comando::Procedimiento("qorSetCaja")
                                 .Param("@Opcion", "03")
                                 .Param("@IdCaja", 5)
                                 .Param("@Grande", 5000000000LL)
                                 .Param("@Negativo", -42)
                                 .Param("@Monto", *Decimal::leer("1234.567"))
                                 .Param("@Tasa", *Decimal::leer("-0.05"))
                                 .Param("@Fecha", QDateTime(QDate(2024, 1, 31), QTime(10, 15, 30, 500)))
                                 .Param("@Activo", true)
                                 .Param("@Inactivo", false)
                                 .Param("@Firma", Valor::Bytes("ab"))
                                 .Param("@NuloTexto", Valor::Nulo(Valor::Tipo::Texto))
                                 .Param("@NuloEntero", Valor::Nulo(Valor::Tipo::Entero))
                                 .Param("@NuloFecha", Valor::Nulo(Valor::Tipo::FechaHora))
                                 .Param("@NuloBit", Valor::Nulo(Valor::Tipo::Booleano))
                                 .Param("@NuloBytes", Valor::Nulo(Valor::Tipo::Bytes)));
    EXPECT_EQ(rs["Error"].aTexto(), "");
    LlamadaTds l = UnicaLlamadaA("qorSetCaja");
    EXPECT_EQ(l.envoltorio, "") << "a plain RPC to the procedure itself";
    // One comparison of the whole list covers order, names, types and values together; a parameter
    // that was moved, dropped or added fails it.
    EXPECT_EQ(
        l.describir(),
        QStringList({"@Opcion nvarchar='03'", "@IdCaja int='5'", "@Grande bigint='5000000000'",
                     "@Negativo int='-42'", "@Monto decimal(38,3)='1234.567'", "@Tasa decimal(38,2)='-0.05'",
                     "@Fecha datetime='2024-01-31 10:15:30.500'", "@Activo bit='1'", "@Inactivo bit='0'",
                     "@Firma varbinary='0x6162'", "@NuloTexto nvarchar=NULL", "@NuloEntero int=NULL",
                     "@NuloFecha datetime=NULL", "@NuloBit bit=NULL", "@NuloBytes varbinary=NULL"}));
}

TEST_F(TdsRed, EmptyTextsAndNullDecimalsArriveAsThemselvesInAWrappedCall)
{
    // db-lib would send "" as Null and a Null decimal with no precision: such a call goes through
    // sp_executesql, where those values are locals set from constants.
    peer_.Responder("qorGetClientes", RespuestaTds().Resultado({{"Id", TipoTds::Int}}, {{QString("1")}}));
    // Three values here need the wrapping, the two empty texts and the empty bytes, besides the
    // Null decimal; @Opcion and @IdCaja are ordinary ones, to show that they still arrive as real
    // parameters in the same call.
    Recordset rs = Operacion(Comando::Procedimiento("qorGetClientes")
                                 .Param("@Opcion", "01")
                                 .Param("@Nombre", "")
                                 .Param("@Monto", Valor::Nulo(Valor::Tipo::Decimal))
                                 .Param("@IdCaja", 7)
                                 .Param("@Nota", QString(""))
                                 .Param("@Firma", Valor::Bytes(QByteArray())));
    EXPECT_EQ(rs["Id"].aEntero(), 1);
    LlamadaTds l = UnicaLlamadaA("qorGetClientes");
    EXPECT_EQ(l.envoltorio, "sp_executesql");
    // The peer describes the call as the procedure received it, so a wrapped call reads just like
    // a plain one, in the same order.
    EXPECT_EQ(l.describir(),
              QStringList({"@Opcion nvarchar='01'", "@Nombre nvarchar=''", "@Monto decimal(38,0)=NULL",
                           "@IdCaja int='7'", "@Nota nvarchar=''", "@Firma varbinary='0x'"}));
    // No value of the command is in the statement text: only the constants of the locals.
    EXPECT_FALSE(l.sentencia.contains("01"));
    // This check and the one above look for bare digits, so they hold only while no name or type
    // in the statement has them: nvarchar(4000) and decimal(38,0) contain neither "01" nor "7".
    // Take care when adding parameters to this call.
    EXPECT_FALSE(l.sentencia.contains("7"));
}

TEST_F(TdsRed, AStatementGoesThroughSpExecutesqlWithItsParametersDeclared)
{
    // The statement is both the command sent and the key under which its answer is scripted, so
    // the two must stay identical.
    const QString sql = QStringLiteral("SELECT IdCaja FROM Cajas WHERE Host = @Host AND IdCaja = @IdCaja");
    peer_.Responder(sql, RespuestaTds().Resultado({{"IdCaja", TipoTds::Int}}, {{QString("3")}}));
    Recordset rs = Operacion(Comando::Sentencia(sql).Param("@Host", t("CAJA-ÑUÑOA")).Param("@IdCaja", 3));
    EXPECT_EQ(rs["IdCaja"].aEntero(), 3);
    LlamadaTds l = UnicaLlamadaA("sp_executesql");
    // Two fixed parameters, @stmt and @params, and then one for each value: 2 + 2 = 4.
    ASSERT_EQ(l.parametros.size(), 4u);
    EXPECT_EQ(l.parametros[0].describir(), "@stmt nvarchar='" + sql + "'");
    EXPECT_EQ(l.parametros[1].describir(), "@params nvarchar='@Host nvarchar(4000), @IdCaja int'");
    // The name with Ñ shows that the text of a parameter survives the trip as Unicode.
    EXPECT_EQ(l.parametros[2].describir(), t("@Host nvarchar='CAJA-ÑUÑOA'"));
    EXPECT_EQ(l.parametros[3].describir(), "@IdCaja int='3'");

    // An empty value in a statement becomes a local declared ahead of the statement.
    peer_.Olvidar();
    Operacion(Comando::Sentencia(sql).Param("@Host", "").Param("@IdCaja", 3));
    l = UnicaLlamadaA("sp_executesql");
    // One fewer than before: @Host is now a local inside the statement, which leaves @stmt,
    // @params and @IdCaja.
    ASSERT_EQ(l.parametros.size(), 3u);
    EXPECT_EQ(*l.parametros[0].valor, "DECLARE @Host nvarchar(4000) = N''; " + sql);
    // @Host must be gone from the declarations as well; declared both here and as a local, the
    // server would refuse the name as a duplicate.
    EXPECT_EQ(*l.parametros[1].valor, "@IdCaja int");
}

TEST_F(TdsRed, FechaServidorReadsTheServersDate)
{
    // A leap day just before midnight: an error in the day, in a time zone or in the milliseconds
    // would move the result to another date or time. SQL Server's datetime counts in steps of
    // 1/300 of a second, and .997 is the last one of a second.
    peer_.Responder(
        "SELECT GETDATE() AS FECHA",
        RespuestaTds().Resultado({{"FECHA", TipoTds::DateTime}}, {{QString("2024-02-29 23:59:58.997")}}));
    EXPECT_EQ(FechaServidor(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 997)));
    // FechaServidor opens and closes by itself, so no caller has to close anything after it.
    EXPECT_FALSE(Conexion.Abierta());
    CerrarSesionesRetenidas();
    EXPECT_TRUE(peer_.EsperarSinConexiones(5000));
}

TEST_F(TdsRed, AnOperationReadingItsRowsCanCallFechaServidorOnAConnectionOfItsOwn)
{
    peer_.Responder("qorGetCajas",
                    RespuestaTds().Resultado({{"IdCaja", TipoTds::Int}},
                                             {{QString("1")}, {QString("2")}, {QString("3")}}));
    peer_.Responder(
        "SELECT GETDATE() AS FECHA",
        RespuestaTds().Resultado({{"FECHA", TipoTds::DateTime}}, {{QString("2024-03-01 08:00:00.000")}}));
    ASSERT_TRUE(AbrirConexion());
    // From here on rs keeps the outer session for itself, which is what lets the calls inside the
    // loop work without disturbing its rows.
    Recordset rs = Conexion.Ejecutar(Comando::Procedimiento("qorGetCajas"));
    QList<long long> leidas;
    while (!rs.Fin()) {
        leidas << rs["IdCaja"].aEntero();
        EXPECT_TRUE(FechaServidor().isValid());
        rs.Siguiente();
    }
    // All three rows in order: the inner calls neither skipped nor repeated any.
    EXPECT_EQ(leidas, (QList<long long>{1, 2, 3}));
    // The inner calls leave the shared connection closed while rs is still alive; the
    // CerrarConexion that follows finds nothing open and must do no harm.
    EXPECT_FALSE(Conexion.Abierta());
    CerrarConexion();
    // The outer session is still lent to its rows: the first inner call logs in, the others take
    // the session it handed back.
    EXPECT_EQ(peer_.Logins().size(), 2u);
    // Only the inner session is back at this point; the outer one joins it once rs is closed,
    // which is why the count is taken on both sides of rs.Cerrar().
    EXPECT_EQ(SesionesRetenidas(), 1);
    rs.Cerrar();
    EXPECT_EQ(SesionesRetenidas(), 2) << "the outer session is handed back with its rows";
    CerrarSesionesRetenidas();
    EXPECT_TRUE(peer_.EsperarSinConexiones(5000));
}

TEST_F(TdsRed, SpanishTextRoundTripsAsNvarchar)
{
    // Around the lengths where db-lib changes how it sends a text (by its UTF-8 length).
    const QString textos[] = {t("ñ"),
                              t("Peña"),
                              t("Ñandú, pingüino: ¿Cuánto? ¡Añejo! áéíóú ÁÉÍÓÚ €"),
                              QString(4000, QLatin1Char('a')),
                              QString(4001, QLatin1Char('a')),
                              QString(2000, QChar(0x00F1)),
                              QString(2001, QChar(0x00F1)),
                              QString(4000, QChar(0x00F1)),
                              QString(3000, QChar(0x20AC)),
                              QString(9000, QLatin1Char('z'))};
    // -
    for (const QString& texto : textos) {
        // Each round needs a clean record, as UnicaLlamadaA accepts exactly one call.
        peer_.Olvidar();
        peer_.Responder("qorEco", RespuestaTds().Resultado({{"Texto", TipoTds::NVarChar}}, {{texto}}));
        Recordset rs = Operacion(Comando::Procedimiento("qorEco").Param("@Texto", texto));
        LlamadaTds l = UnicaLlamadaA("qorEco");
        ASSERT_EQ(l.parametros.size(), 1u);
        // The type must stay nvarchar at every length; a change to a varchar or text type could
        // lose the characters outside the server's code page.
        EXPECT_EQ(l.parametros[0].tipo, "nvarchar") << texto.size();
        // Fatal, because a Null parameter has no value and the next line dereferences it.
        ASSERT_TRUE(l.parametros[0].valor);
        EXPECT_EQ(*l.parametros[0].valor, texto) << texto.left(20).toStdString();
        EXPECT_EQ(rs["Texto"].aTexto(), texto) << texto.left(20).toStdString();
    }
}

TEST_F(TdsRed, ResultColumnsKeepTheirTypesAndTellNullFromEmpty)
{
    // Three rows with one purpose each: ordinary values, the values easily mistaken for Null (0,
    // an empty text, 0.00, the first date, false) and real Nulls in every column.
    peer_.Responder(
        "qorGetTipos",
        RespuestaTds().Resultado({{"Entero", TipoTds::Int},
                                  {"Grande", TipoTds::BigInt},
                                  {"Texto", TipoTds::NVarChar},
                                  {"Monto", TipoTds::Decimal, 18, 2},
                                  {"Tasa", TipoTds::Decimal, 38, 6},
                                  {"Fecha", TipoTds::DateTime},
                                  {"Activo", TipoTds::Bit}},
                                 {{QString("7"), QString("9000000000"), t("Peña"), QString("12.50"),
                                   QString("-0.000125"), QString("2024-01-31 10:15:00.000"), QString("1")},
                                  {QString("-1"), QString("0"), QString(""), QString("0.00"),
                                   QString("1.000000"), QString("1900-01-01 00:00:00.000"), QString("0")},
                                  {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt, std::nullopt}}));
    Recordset rs = Operacion(Comando::Procedimiento("qorGetTipos"));
    ASSERT_EQ(rs.Filas(), 3);
    EXPECT_EQ(rs["Entero"], Valor(7));
    // 9000000000 does not fit in 32 bits, so a bigint read as an int would come out as another
    // number.
    EXPECT_EQ(rs["Grande"], Valor(9000000000LL));
    EXPECT_EQ(rs["Texto"], Valor(t("Peña")));
    // Decimals are compared as text because the scale counts: 12.50 must keep its last zero, and
    // an amount that passed through a double could lose it.
    EXPECT_EQ(rs["Monto"].aDecimal().texto(), "12.50");
    EXPECT_EQ(rs["Tasa"].aDecimal().texto(), "-0.000125");
    EXPECT_EQ(rs["Fecha"].aFechaHora(), QDateTime(QDate(2024, 1, 31), QTime(10, 15)));
    EXPECT_EQ(rs["Activo"], Valor(true));
    rs.Siguiente();
    EXPECT_EQ(rs["Entero"], Valor(-1));
    EXPECT_FALSE(rs["Texto"].esNulo()) << "an empty text is not Null";
    EXPECT_EQ(rs["Texto"].aTexto(), "");
    EXPECT_EQ(rs["Monto"].aDecimal().texto(), "0.00");
    // 1900-01-01 is day zero of SQL Server's datetime, stored as all zeros; it is a real date and
    // must not be taken for Null.
    EXPECT_EQ(rs["Fecha"].aFechaHora(), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_EQ(rs["Activo"], Valor(false));
    rs.Siguiente();
    // A Null keeps the type of its column, so the code that reads it can still tell a missing date
    // from a missing number. Int and bigint share the type Entero.
    const std::pair<const char*, Valor::Tipo> nulos[] = {
        {"Entero", Valor::Tipo::Entero},  {"Grande", Valor::Tipo::Entero}, {"Texto", Valor::Tipo::Texto},
        {"Monto", Valor::Tipo::Decimal},  {"Tasa", Valor::Tipo::Decimal},  {"Fecha", Valor::Tipo::FechaHora},
        {"Activo", Valor::Tipo::Booleano}};
    for (const auto& [col, tipo] : nulos) {
        EXPECT_TRUE(rs[col].esNulo()) << col;
        EXPECT_EQ(rs[col].tipo(), tipo) << col;
    }
}

TEST_F(TdsRed, TheFirstResultSetIsAnsweredAndTheRestDrained)
{
    // The later sets are of different shapes, with another column, with no rows and with a return
    // status after them, so that draining has to cope with each kind.
    peer_.Responder("qorGetDos",
                    RespuestaTds()
                        .Resultado({{"Primero", TipoTds::NVarChar}}, {{QString("a")}, {QString("b")}})
                        .Resultado({{"Segundo", TipoTds::Int}}, {{QString("1")}})
                        .Resultado({{"Tercero", TipoTds::Int}}, {})
                        .Estado(5));
    peer_.Responder("qorGetUno", RespuestaTds().Resultado({{"Uno", TipoTds::Int}}, {{QString("1")}}));
    ASSERT_TRUE(AbrirConexion());
    CierreConexion cierre;
    // rs stays alive while the second command runs on the same connection; that works only if the
    // whole first answer was read before Ejecutar returned.
    Recordset rs = Conexion.Ejecutar(Comando::Procedimiento("qorGetDos"));
    // A column of a later set showing up here would mean that the sets had been mixed or that the
    // last one had won.
    EXPECT_EQ(rs.Columnas(), QStringList{"Primero"});
    ASSERT_EQ(rs.Filas(), 2);
    EXPECT_EQ(rs["Primero"].aTexto(), "a");
    // The connection is free for the next command: nothing of the first answer is left pending.
    Recordset otro = Conexion.Ejecutar(Comando::Procedimiento("qorGetUno"));
    EXPECT_EQ(otro["Uno"].aEntero(), 1);
}

TEST_F(TdsRed, AnAnswerWithoutRowsIsAnEmptyResultSet)
{
    // The peer sends a notice and no result set. A notice is not an error: Ejecutar must return
    // normally, with a Recordset that is already at its end.
    peer_.Responder("qorSetNada", RespuestaTds().Aviso("Aviso sin importancia"));
    Recordset rs = Operacion(Comando::Procedimiento("qorSetNada").Param("@Opcion", "A"));
    EXPECT_TRUE(rs.Fin());
    EXPECT_EQ(rs.Filas(), 0);
}

TEST_F(TdsRed, AServerErrorReachesTheCallerWithItsText)
{
    struct Caso {
        const char* proc;
        RespuestaTds respuesta;
        QString mensaje;
    };
    // The second case sends a good row before its error: the caller must get the exception and
    // never the partial rows. The third relies on the peer's own reply to a procedure nobody
    // scripted.
    const Caso casos[] = {
        {"qorSetCierre", RespuestaTds().Error(t("La caja ya está cerrada.")), t("La caja ya está cerrada.")},
        {"qorSetTarde",
         RespuestaTds()
             .Resultado({{"Id", TipoTds::Int}}, {{QString("1")}})
             .Error(t("Violación de la clave.")),
         t("Violación de la clave.")},
        {"qorNoExiste", RespuestaTds(), t("Could not find stored procedure 'qorNoExiste'.")},
    };
    for (const auto& c : casos) {
        // Scripting this one, even with an empty answer, would make it exist and the expected
        // error would never come.
        if (c.proc != std::string("qorNoExiste"))
            peer_.Responder(c.proc, c.respuesta);
        ASSERT_TRUE(AbrirConexion());
        try {
            // The exception has to leave Ejecutar itself, not a later read of the rows, because
            // the result is dropped here.
            Conexion.Ejecutar(Comando::Procedimiento(c.proc).Param("@Opcion", "A"));
            ADD_FAILURE() << c.proc << " did not fail";
        } catch (const ErrorBaseDatos& e) {
            EXPECT_EQ(e.mensaje(), c.mensaje) << c.proc;
        }
        // The connection stays usable after a refused command.
        peer_.Responder("qorGetUno", RespuestaTds().Resultado({{"Uno", TipoTds::Int}}, {{QString("1")}}));
        // Runs on the same open connection as the refused command, with no new AbrirConexion
        // between them, so unread remains of the failed answer would show up here.
        EXPECT_EQ(Conexion.Ejecutar(Comando::Procedimiento("qorGetUno"))["Uno"].aEntero(), 1) << c.proc;
        CerrarConexion();
    }
    EXPECT_TRUE(cajas_.Mostradas().empty()) << "command errors are the caller's to show";
}

TEST_F(TdsRed, ARefusedLoginShowsTheServersTextOnceWithoutThePassword)
{
    // The peer now expects another password, while the connection string keeps the usual one.
    peer_.Aceptar("qor", "otra-clave");
    EXPECT_FALSE(AbrirConexion("S", 10));
    EXPECT_FALSE(Conexion.Abierta());
    ASSERT_EQ(cajas_.Mostradas().size(), 1u);
    EXPECT_EQ(cajas_.Mostradas()[0].titulo, "Error");
    // The text is compared whole, so nothing else, the password included, can slip into it.
    const QString esperado = "El servidor " + peer_.Origen().replace(',', ':') +
                             t(" rechazó el inicio de sesión: el usuario o la contraseña no son válidos "
                               "(Login failed for user 'qor').");
    EXPECT_EQ(cajas_.Mostradas()[0].texto.toStdString(), esperado.toStdString());
    // One attempt only: repeating a refused password could lock the account on a real server.
    ASSERT_EQ(peer_.Logins().size(), 1u);
    EXPECT_FALSE(peer_.Logins()[0].aceptado);
}

TEST_F(TdsRed, AnUnreachablePortIsSaidWithoutThePassword)
{
    quint16 puerto;
    {
        // The port is taken from a peer that is gone by the end of the block, so connecting to it
        // is refused at once and does not wait for a time-out.
        PeerTds cerrado;
        puerto = cerrado.Puerto();
    }
    // Replaces only the connection string; the settings file written in SetUp stays in force.
    Sesion.CadenaConexion =
        QStringLiteral("User ID=qor;Password=%1;Data Source=127.0.0.1,%2").arg(ClaveEnlaceTds).arg(puerto);
    EXPECT_FALSE(AbrirConexion());
    ASSERT_EQ(cajas_.Mostradas().size(), 1u);
    const QString texto = cajas_.Mostradas()[0].texto;
    EXPECT_EQ(cajas_.Mostradas()[0].titulo, "Error");
    EXPECT_TRUE(
        texto.startsWith(QStringLiteral("No se pudo conectar con el servidor 127.0.0.1:%1: no acepta la "
                                        "conexión")
                             .arg(puerto)))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("127.0.0.1")) << texto.toStdString();
    EXPECT_FALSE(texto.contains(ClaveEnlaceTds));
    // Not even the key name may appear, which would be the sign of a connection string copied into
    // the message.
    EXPECT_FALSE(texto.contains("Password", Qt::CaseInsensitive));
}

TEST_F(TdsRed, TheLoginTimeOutIsHonouredAgainstAServerThatNeverAnswers)
{
    peer_.Enmudecer();
    QElapsedTimer reloj;
    reloj.start();
    // The limit is passed in the call, so this covers the explicit argument;
    // ASilentServerEndsEveryWaitWithinItsLimit covers the limits taken from the settings.
    EXPECT_FALSE(AbrirConexion("S", 2));
    qint64 ms = reloj.elapsed();
    // Generous bounds: the point is that it gives up near its time-out instead of hanging.
    EXPECT_GE(ms, 1500);
    EXPECT_LT(ms, 20000);
    ASSERT_EQ(cajas_.Mostradas().size(), 1u);
    EXPECT_TRUE(cajas_.Mostradas()[0].texto.contains("timed out"))
        << cajas_.Mostradas()[0].texto.toStdString();
    EXPECT_FALSE(cajas_.Mostradas()[0].texto.contains(ClaveEnlaceTds));
    // The peer did accept the connection, so the wait that ran out was the one for the login
    // answer and not the one for the port.
    EXPECT_GE(peer_.ConexionesAceptadas(), 1);
}

TEST_F(TdsRed, AnAnswerThatSendsTheLibraryIntoALoopGivesControlBackWithinTheLimit)
{
    // A FEATUREEXTACK token inside a command's answer: db-lib 1.3.17 spins on it and never returns.
    EscribirArchivo(Sesion.ArchivoIni, "[SQLSERVER]\nCIFRADO=request\nTIEMPO=2\n", 0600);
    // The bytes are sent raw, in place of a normal answer. The peer is not silent here: it answers
    // at once, and the time goes in the library, so a limit on the network wait alone would not
    // end this.
    peer_.Responder("qorGetCajas", RespuestaTds().Crudo(QByteArray::fromHex("ae")));
    peer_.Responder("qorGetUno", RespuestaTds().Resultado({{"Uno", TipoTds::Int}}, {{QString("1")}}));
    QElapsedTimer reloj;
    reloj.start();
    // Goes through EjecutarOperacion because the behaviour under test includes its result and the
    // box it shows.
    bool hecho = EjecutarOperacion(
        [](tramonta::Operacion& op) { op.Ejecutar(Comando::Procedimiento("qorGetCajas")); });
    const qint64 ms = reloj.elapsed();
    EXPECT_FALSE(hecho) << "nothing is reported as done";
    // Slightly under the 2000 ms of TIEMPO to allow for clock rounding; the upper bound leaves
    // room for a slow machine and still tells a limit from a hang.
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 8000);
    ASSERT_EQ(cajas_.Mostradas().size(), 1u);
    // Ends in a full stop with no bracket after it: the library never came back, so it has no text
    // of its own to add.
    EXPECT_EQ(cajas_.Mostradas()[0].texto,
              "El servidor " + peer_.Origen().replace(',', ':') +
                  t(" no respondió en 2 segundos; la conexión se dio por perdida."));
    // The till goes on: the next operation gets a connection of its own and its answer.
    auto rs = Consultar(Comando::Procedimiento("qorGetUno"));
    ASSERT_TRUE(rs);
    EXPECT_EQ((*rs)["Uno"].aEntero(), 1);
    // One login for the operation that was given up and one for the next: the lost session must
    // not be used again.
    EXPECT_EQ(peer_.Logins().size(), 2u);
}

TEST_F(TdsRed, ASilentServerEndsEveryWaitWithinItsLimit)
{
    // Both keys get the same value, so the two waits share their bounds; the silence comes after
    // the open, so that the first wait belongs to the command.
    EscribirArchivo(Sesion.ArchivoIni, "[SQLSERVER]\nCIFRADO=request\nTIEMPO=2\nCONEXION=2\n", 0600);
    // A command without a limit of its own takes TIEMPO.
    ASSERT_TRUE(AbrirConexion());
    peer_.Enmudecer();
    QElapsedTimer reloj;
    reloj.start();
    // Called directly on the connection, so the failure arrives as an exception and shows no box;
    // the single box expected at the end belongs to the open that fails afterwards.
    EXPECT_THROW(Conexion.Ejecutar(Comando::Procedimiento("qorGetCajas")), ErrorBaseDatos);
    qint64 ms = reloj.elapsed();
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 8000);
    CerrarConexion();
    // An open without a limit of its own takes CONEXION.
    reloj.restart();
    // The peer is still silent. Had the session that timed out been kept for reuse, this open
    // would succeed at once instead of running into its limit.
    EXPECT_FALSE(AbrirConexion());
    ms = reloj.elapsed();
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 8000);
    ASSERT_EQ(cajas_.Mostradas().size(), 1u);
    EXPECT_FALSE(cajas_.Mostradas()[0].texto.contains(ClaveEnlaceTds));
}

TEST_F(TdsRed, OperationsShareOneHeldSessionWhileItIsSound)
{
    peer_.Responder("qorGetUno", RespuestaTds().Resultado({{"Uno", TipoTds::Int}}, {{QString("1")}}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Operacion(Comando::Procedimiento("qorGetUno"))["Uno"].aEntero(), 1);
    // A connection of its own draws on the same held sessions as the shared one, so it adds no
    // login either.
    auto propia = AbrirConexionPropia();
    EXPECT_EQ(propia->Ejecutar(Comando::Procedimiento("qorGetUno"))["Uno"].aEntero(), 1);
    // Destroying it hands its session back; the single open connection counted below is that one,
    // held.
    propia.reset();
    EXPECT_EQ(peer_.Logins().size(), 1u) << "one login for every operation";
    // Three calls from the loop and one from the connection of its own.
    EXPECT_EQ(peer_.LlamadasA("qorGetUno").size(), 4u);
    EXPECT_EQ(peer_.ConexionesAbiertas(), 1);
    EXPECT_FALSE(Conexion.Abierta());

    // Closed by the server between two operations: the next one finds it out before it sends
    // anything, and its command goes once, on a new session.
    peer_.CortarConexiones();
    // Waits until the peer has really dropped its side, or the next operation could start while
    // the old link still looks alive.
    ASSERT_TRUE(peer_.EsperarSinConexiones(5000));
    // Forgets the recorded logins and calls but not the scripted answers: qorGetUno still answers
    // 1 below.
    peer_.Olvidar();
    EXPECT_EQ(Operacion(Comando::Procedimiento("qorGetUno"))["Uno"].aEntero(), 1);
    EXPECT_EQ(peer_.Logins().size(), 1u);
    EXPECT_EQ(peer_.LlamadasA("qorGetUno").size(), 1u);
    EXPECT_TRUE(cajas_.Mostradas().empty());
}

TEST_F(TdsRed, AFailedOperationsSessionIsNotHandedOn)
{
    // A procedure that opens a transaction and then fails: the session may still be inside it.
    QByteArray empieza = QByteArray::fromHex("e30b00"
                                             "08"
                                             "08"
                                             "0100000000000000"
                                             "00");
    // The raw bytes go first and the error after them in the same answer, so the client learns of
    // the transaction and then of the failure.
    peer_.Responder("qorSetCierre", RespuestaTds().Crudo(empieza).Error(t("La caja ya está cerrada.")));
    peer_.Responder("qorGetUno", RespuestaTds().Resultado({{"Uno", TipoTds::Int}}, {{QString("1")}}));
    EXPECT_FALSE(EjecutarOperacion(
        [](tramonta::Operacion& op) { op.Ejecutar(Comando::Procedimiento("qorSetCierre")); }));
    ASSERT_EQ(cajas_.Mostradas().size(), 1u);
    EXPECT_EQ(cajas_.Mostradas()[0].texto, t("La caja ya está cerrada."));
    // Nobody drops the held sessions here, so the connection can only have gone because the failed
    // operation closed it.
    EXPECT_TRUE(peer_.EsperarSinConexiones(5000)) << "the failed session is closed, not held";
    EXPECT_EQ(SesionesRetenidas(), 0);
    EXPECT_EQ(Operacion(Comando::Procedimiento("qorGetUno"))["Uno"].aEntero(), 1);
    EXPECT_EQ(peer_.Logins().size(), 2u) << "the next operation logs in anew";
}

TEST_F(TdsRed, AnIdleSessionClosesAfterRetenerSeconds)
{
    peer_.Responder("qorGetUno", RespuestaTds().Resultado({{"Uno", TipoTds::Int}}, {{QString("1")}}));
    struct Caso {
        const char* ajustes;
        int minimoMs, maximoMs;
    };
    // With 1 second the session has to outlive the operation for a while, and 800 ms leaves some
    // slack below the limit; with 0 nothing is held, so there is no minimum and the close must
    // come soon.
    const Caso casos[] = {
        {"[SQLSERVER]\nCIFRADO=request\nRETENER=1\n", 800, 5000},
        {"[SQLSERVER]\nCIFRADO=request\nRETENER=0\n", 0, 2000},
    };
    for (const auto& c : casos) {
        EscribirArchivo(Sesion.ArchivoIni, c.ajustes, 0600);
        QElapsedTimer reloj;
        // The clock starts before the operation, so the login and the call count towards the
        // minimum but not towards the wait of maximoMs, which begins afterwards.
        reloj.start();
        Operacion(Comando::Procedimiento("qorGetUno"));
        // The held sessions are deliberately not dropped by hand: the close must happen by itself
        // when the time runs out.
        EXPECT_TRUE(peer_.EsperarSinConexiones(c.maximoMs)) << c.ajustes;
        EXPECT_GE(reloj.elapsed(), c.minimoMs) << c.ajustes;
        EXPECT_EQ(SesionesRetenidas(), 0) << c.ajustes;
    }
}

} // namespace

namespace
{

// The same peer with TLS, against a certificate made here for 127.0.0.1.
class TdsCifrado : public TdsRed
{
protected:
    // Leaves the client demanding encryption but the peer still without it: each test must call
    // peer_.Cifrar before opening, with the certificate and the mode it wants.
    void SetUp() override
    {
        TdsRed::SetUp();
        QDir().mkpath(dir_.archivo("servidor"));
        QDir().mkpath(dir_.archivo("otro"));
        servidor_ = CrearCertificadoPrueba(dir_.archivo("servidor"), {"127.0.0.1"});
        // Replaces the whole file the base wrote, and with it CIFRADO=request, so encryption is
        // required again in these tests.
        Ajustes("[SQLSERVER]\nCERTIFICADO=" + servidor_.certificado + "\n");
        peer_.Responder(
            "qorGetUsuarios",
            RespuestaTds().Resultado({{"IdUsuario", TipoTds::NVarChar}, {"Clave", TipoTds::NVarChar}},
                                     {{QString("ana"), QString("clave-de-ana")}}));
    }

    // Writes the file anew each time: a key not repeated in the text is gone and takes its
    // default. Mode 0600 matters, since a settings file others can write opens nothing.
    void Ajustes(const QString& texto) { EscribirArchivo(Sesion.ArchivoIni, texto.toUtf8(), 0600); }

    // The same certificate plays both parts: the peer presents it and CERTIFICADO names it as the
    // one to trust.
    CertificadoPrueba servidor_;
};

TEST_F(TdsCifrado, TheWholeSessionIsEncryptedAfterANormalLogin)
{
    peer_.Cifrar(CifradoPeerTds::Completo, servidor_.certificado, servidor_.clave);
    Recordset rs = Operacion(Comando::Procedimiento("qorGetUsuarios").Param("@Opcion", "01"));
    EXPECT_EQ(rs["Clave"].aTexto(), "clave-de-ana");
    // The rows keep the session lent, so they are closed here; otherwise dropping the held
    // sessions would miss it and the wait below would run out.
    rs.Cerrar();
    ASSERT_EQ(peer_.Logins().size(), 1u);
    EXPECT_EQ(peer_.Logins()[0].cifradoPedido, 0x01) << "the client asks for encryption";
    EXPECT_TRUE(peer_.Logins()[0].cifrado);
    EXPECT_EQ(peer_.Logins()[0].clave, ClaveEnlaceTds);
    ASSERT_EQ(peer_.Llamadas().size(), 1u);
    EXPECT_TRUE(peer_.Llamadas()[0].cifrada);
    CerrarSesionesRetenidas();
    EXPECT_TRUE(peer_.EsperarSinConexiones(5000));
    // Asked only once the connection has ended, so that the count covers the whole session down to
    // its last message.
    EXPECT_EQ(peer_.MensajesEnClaro(), 0);
    EXPECT_TRUE(cajas_.Mostradas().empty());
}

TEST_F(TdsCifrado, ACallWrappedInSpExecutesqlIsRecordedAsEncryptedLikeAPlainOne)
{
    peer_.Cifrar(CifradoPeerTds::Completo, servidor_.certificado, servidor_.clave);
    // The same procedure both ways; only the empty @Nombre of the second call forces the wrapping.
    const struct {
        const char* como;
        Comando comando;
        const char* envoltorio;
    } casos[] = {
        {"a plain call", Comando::Procedimiento("qorGetUsuarios").Param("@Opcion", "01"), ""},
        // An empty text goes as a local of an sp_executesql statement.
        {"a wrapped call",
         Comando::Procedimiento("qorGetUsuarios").Param("@Opcion", "01").Param("@Nombre", ""),
         "sp_executesql"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        peer_.Olvidar();
        Recordset rs = Operacion(c.comando);
        EXPECT_EQ(rs["Clave"].aTexto(), "clave-de-ana");
        rs.Cerrar();
        // Looked up by the inner procedure in both cases; the wrapper is then told apart by
        // envoltorio.
        LlamadaTds l = UnicaLlamadaA("qorGetUsuarios");
        EXPECT_EQ(l.envoltorio, c.envoltorio);
        EXPECT_TRUE(l.cifrada) << "it came through TLS";
    }
    CerrarSesionesRetenidas();
    EXPECT_TRUE(peer_.EsperarSinConexiones(5000));
    EXPECT_EQ(peer_.MensajesEnClaro(), 0);
}

TEST_F(TdsCifrado, AnAnswerThatEncryptsTheLoginAloneEndsTheLinkBeforeAnyRequest)
{
    // ENCRYPT_OFF to a client that asked for encryption, as a relay that flips the client's byte
    // gets from a genuine server: its certificate passes every check.
    peer_.Cifrar(CifradoPeerTds::SoloLogin, servidor_.certificado, servidor_.clave);
    // The login succeeds as far as the server is concerned, so it is the client that has to
    // notice, after logging in, that the link is no longer encrypted.
    bool hecho = EjecutarOperacion(
        [](tramonta::Operacion& op) { op.Ejecutar(Comando::Procedimiento("qorGetUsuarios")); });
    EXPECT_FALSE(hecho);
    EXPECT_TRUE(peer_.EsperarSinConexiones(5000));
    // A link that fell back to clear text must not be kept for the next operation either.
    EXPECT_EQ(SesionesRetenidas(), 0);
    ASSERT_EQ(peer_.Logins().size(), 1u);
    EXPECT_TRUE(peer_.Logins()[0].cifrado) << "the login itself went encrypted";
    EXPECT_TRUE(peer_.Llamadas().empty());
    EXPECT_EQ(peer_.MensajesEnClaro(), 0) << "nothing at all followed the login in the clear";
    ASSERT_EQ(cajas_.Mostradas().size(), 1u);
    EXPECT_EQ(
        cajas_.Mostradas()[0].texto,
        "El servidor " + peer_.Origen().replace(',', ':') +
            t(" dejó la conexión sin cifrar después del inicio de sesión: se cerró sin enviarle nada más. "
              "La conexión exige cifrado (sección [SQLSERVER], clave CIFRADO de Velora.ini)."));

    // Lowered to "request", the same answer is taken: the rest goes in the clear, as the README says.
    peer_.Olvidar();
    cajas_.Olvidar();
    // CERTIFICADO is kept, because the login is still encrypted in this mode and the certificate
    // is still presented.
    Ajustes("[SQLSERVER]\nCIFRADO=request\nCERTIFICADO=" + servidor_.certificado + "\n");
    Recordset rs = Operacion(Comando::Procedimiento("qorGetUsuarios"));
    EXPECT_EQ(rs["IdUsuario"].aTexto(), "ana");
    ASSERT_EQ(peer_.Llamadas().size(), 1u);
    // The counterpart of the first half: the same peer mode, but now the call does go out,
    // unencrypted.
    EXPECT_FALSE(peer_.Llamadas()[0].cifrada);
}

TEST_F(TdsCifrado, AServerThatOffersOnlyARetiredTlsVersionGetsNoLoginUnlessTheSettingsLowerTheFloor)
{
    const struct {
        VersionTlsPeer version;
        const char* nombre;
        const char* minimo;
    } casos[] = {{VersionTlsPeer::Tls10, "TLS 1.0", "1.0"}, {VersionTlsPeer::Tls11, "TLS 1.1", "1.1"}};
    // Each version goes through two halves against the same peer: refused with the default
    // settings, then accepted once TLSMINIMO names that version. Nothing but the settings changes
    // in between.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        peer_.Olvidar();
        cajas_.Olvidar();
        peer_.Cifrar(CifradoPeerTds::Completo, servidor_.certificado, servidor_.clave, c.version);
        Ajustes("[SQLSERVER]\nCERTIFICADO=" + servidor_.certificado + "\n");
        EXPECT_FALSE(AbrirConexion());
        // The version is settled in the handshake, before the login is sent, so a refusal there
        // leaves nothing recorded.
        EXPECT_TRUE(peer_.Logins().empty()) << "no LOGIN7, so no password, went through the old protocol";
        EXPECT_TRUE(peer_.Llamadas().empty());
        ASSERT_EQ(cajas_.Mostradas().size(), 1u);
        // The till offers TLS 1.2 and 1.3 alone: the server turns the offer down without naming its own
        // version, and the floor is said.
        EXPECT_EQ(
            cajas_.Mostradas()[0].texto,
            "El servidor " + peer_.Origen().replace(',', ':') +
                t(" sólo ofreció versiones de TLS más antiguas que TLS 1.2, la mínima que se admite: se "
                  "cerró sin enviarle el inicio de sesión (sección [SQLSERVER], clave TLSMINIMO de "
                  "Velora.ini)."));
        EXPECT_EQ(SesionesRetenidas(), 0);

        // A legacy server is reached only where the settings say so.
        peer_.Olvidar();
        cajas_.Olvidar();
        Ajustes(QString("[SQLSERVER]\nTLSMINIMO=") + c.minimo + "\nCERTIFICADO=" + servidor_.certificado +
                "\n");
        Recordset rs = Operacion(Comando::Procedimiento("qorGetUsuarios").Param("@Opcion", "01"));
        EXPECT_EQ(rs["Clave"].aTexto(), "clave-de-ana");
        rs.Cerrar();
        ASSERT_EQ(peer_.Logins().size(), 1u);
        EXPECT_TRUE(peer_.Logins()[0].cifrado);
        EXPECT_TRUE(cajas_.Mostradas().empty());
        // The next round begins with an open that must fail; a session held from this one would
        // make it succeed without a handshake.
        CerrarSesionesRetenidas();
        EXPECT_TRUE(peer_.EsperarSinConexiones(5000));
    }
}

// The suites the HTTPS and FTP links refuse (no forward secrecy, or CBC with SHA-1) get no login;
// a server that prefers one of them but has a sound one too is met on the sound one; a legacy
// server is reached on them only where TLSMINIMO lowers the floor.
TEST_F(TdsCifrado, AServerThatOffersOnlySuitesWithoutForwardSecrecyOrAeadGetsNoLogin)
{
    // The first row fails on both counts, the second has authenticated encryption but no forward
    // secrecy, and the third the reverse. The fourth offers all three together. The fifth puts a
    // refused suite first and a good one second, and must settle on the second. The last repeats
    // the first with the floor lowered.
    const struct {
        const char* suites;
        const char* minimo; // TLSMINIMO; empty: the default
        const char* tomada; // the suite the login went through; null: refused
    } casos[] = {
        {"AES128-SHA", "", nullptr},
        {"AES128-GCM-SHA256", "", nullptr},
        {"ECDHE-RSA-AES128-SHA", "", nullptr},
        {"AES128-SHA:AES128-GCM-SHA256:ECDHE-RSA-AES128-SHA", "", nullptr},
        {"AES128-SHA:ECDHE-RSA-AES128-GCM-SHA256", "", "ECDHE-RSA-AES128-GCM-SHA256"},
        {"ECDHE-RSA-CHACHA20-POLY1305", "", "ECDHE-RSA-CHACHA20-POLY1305"},
        {"AES128-SHA", "1.0", "AES128-SHA"},
    };
    // The suites with an RSA key exchange need an RSA certificate.
    QDir().mkpath(dir_.archivo("rsa"));
    const CertificadoPrueba rsa =
        CrearCertificadoPrueba(dir_.archivo("rsa"), {"127.0.0.1"}, {-3600, 24 * 3600, true});
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.suites) + " TLSMINIMO=" + c.minimo);
        peer_.Olvidar();
        cajas_.Olvidar();
        // A held session would skip the handshake, and with it the suites this round is about.
        CerrarSesionesRetenidas();
        // Fixed at TLS 1.2 because these suite names belong to it; TLS 1.3 has its own separate
        // suites, none of which is in the table.
        peer_.Cifrar(CifradoPeerTds::Completo, rsa.certificado, rsa.clave, VersionTlsPeer::Tls12, c.suites);
        // An empty minimo leaves the key out altogether instead of writing it without a value, so
        // the default is what gets tested.
        Ajustes(QString("[SQLSERVER]\n") + (*c.minimo ? QString("TLSMINIMO=") + c.minimo + "\n" : QString()) +
                "CERTIFICADO=" + rsa.certificado + "\n");
        if (!c.tomada) {
            EXPECT_FALSE(AbrirConexion());
            EXPECT_TRUE(peer_.Logins().empty()) << "no LOGIN7, so no password, went through those suites";
            EXPECT_TRUE(peer_.Llamadas().empty());
            ASSERT_EQ(cajas_.Mostradas().size(), 1u);
            EXPECT_EQ(cajas_.Mostradas()[0].texto,
                      "El servidor " + peer_.Origen().replace(',', ':') +
                          t(" sólo ofreció cifrados que no se admiten (sin secreto hacia adelante o sin "
                            "cifrado autenticado): se cerró sin enviarle el inicio de sesión (sección "
                            "[SQLSERVER], clave TLSMINIMO de Velora.ini)."));
            EXPECT_EQ(SesionesRetenidas(), 0);
            continue;
        }
        Recordset rs = Operacion(Comando::Procedimiento("qorGetUsuarios").Param("@Opcion", "01"));
        EXPECT_EQ(rs["Clave"].aTexto(), "clave-de-ana");
        rs.Cerrar();
        ASSERT_EQ(peer_.Logins().size(), 1u);
        EXPECT_TRUE(peer_.Logins()[0].cifrado);
        // Shows which suite was really agreed, so the mixed row cannot pass by having used the
        // refused one.
        EXPECT_EQ(peer_.Logins()[0].suite, c.tomada);
        EXPECT_TRUE(cajas_.Mostradas().empty());
    }
    CerrarSesionesRetenidas();
    EXPECT_TRUE(peer_.EsperarSinConexiones(5000));
}

TEST_F(TdsCifrado, ACertificateTheTillCannotTrustGetsNoLogin)
{
    // Issued for a name that is not the address the client connects to.
    const CertificadoPrueba otroNombre = CrearCertificadoPrueba(dir_.archivo("otro"), {"otro.example"});
    QDir().mkpath(dir_.archivo("ajeno"));
    const CertificadoPrueba otraCa = CrearCertificadoPrueba(dir_.archivo("ajeno"), {"127.0.0.1"});
    struct Caso {
        const char* nombre;
        CertificadoPrueba delServidor;
        QString confiado; // CERTIFICADO; empty: the system's store
    };
    // Each row breaks one thing. In the first the certificate is itself the trusted one, so only
    // the name can fail; in the second the name is right and the trust is wrong; the third names
    // no certificate, and the system's store does not know one made by the test.
    const Caso casos[] = {
        {"a certificate for another host name", otroNombre, otroNombre.certificado},
        {"a certificate that does not chain to CERTIFICADO", servidor_, otraCa.certificado},
        {"a certificate outside the system's store", servidor_, QString()},
    };
    for (const auto& c : casos) {
        peer_.Olvidar();
        cajas_.Olvidar();
        peer_.Cifrar(CifradoPeerTds::Completo, c.delServidor.certificado, c.delServidor.clave);
        Ajustes(c.confiado.isEmpty() ? QString("[SQLSERVER]\n")
                                     : "[SQLSERVER]\nCERTIFICADO=" + c.confiado + "\n");
        EXPECT_FALSE(AbrirConexion()) << c.nombre;
        // Exactly one: the client did begin the negotiation, and did not try again on weaker terms
        // after refusing the certificate.
        EXPECT_EQ(peer_.Prelogins().size(), 1u) << c.nombre;
        EXPECT_TRUE(peer_.Logins().empty()) << c.nombre << ": no LOGIN7, so no password, reached the peer";
        ASSERT_EQ(cajas_.Mostradas().size(), 1u) << c.nombre;
        EXPECT_FALSE(cajas_.Mostradas()[0].texto.contains(ClaveEnlaceTds));
        EXPECT_TRUE(cajas_.Mostradas()[0].texto.contains(t("La conexión exige cifrado")))
            << c.nombre << ": " << cajas_.Mostradas()[0].texto.toStdString();
    }
}

} // namespace
