// The whole road of a FEL invoice on the demo database: the dispatcher certifying through loopback
// peers and printing the ticket, and the unsigned-invoices screen when no certifier answers.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

#include "FelPruebas.h"
#include "db/Conexion.h"
#include "db/sqlite/ConexionSqlite.h"
#include "db/tds/ConexionTds.h"
#include "einvoice/FelCertificacion.h"
#include "einvoice/FelDocumento.h"
#include "einvoice/frmMov_FacturasSinFirma.h"
#include "platform/files/ArchivoCompleto.h"
#include "platform/forms/Pantallas.h"
#include "platform/settings/PerfilUsuario.h"
#include "printformats/EmitirFactura.h"
#include "printformats/Maquetas.h"
#include "shell/Ini.h"
#include "suitedb/SuiteDb.h"
#include "support/PeerHttp.h"
#include "support/PuenteTds.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedDb.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

const std::string kUuid = "5E7F9A1B-3A9B-4C1D-8E2F-112233445566";

// FELT-2's document as the program builds and sends it.
QString DocumentoFelt2()
{
    return ConstruirFEL(QStringLiteral("FAC"), QStringLiteral("FELT"), 2).xml;
}

// A certifier's answer for the authorisation kUuid: its series, its number (0x3A9B4C1D) and FELT-2's
// certified document naming it.
std::string Certificado()
{
    return R"({"resultado": "true", "descripcion": "Certificado", "serie": "5E7F9A1B", "numero": 983256093,)"
           R"( "uuid": ")" +
           kUuid + R"(", "xml_certificado": ")" +
           CertificadoB64(kUuid, "5E7F9A1B", "983256093", DocumentoFelt2()) + R"("})";
}

// What the cashier is told when FELT-2's certification could not be recorded, `causa` after it.
QString Aviso(const QString& causa)
{
    return CertificadaSinRegistro.arg(QStringLiteral("FACT-FELT-2"), QString::fromStdString(kUuid), causa);
}

class EmisionFel : public PruebaFelDemo
{
protected:
    void SetUp() override
    {
        PruebaFelDemo::SetUp();
        Sesion.ArchivoIni = dir.archivo(QStringLiteral("Velora.ini"));
        EscribirIni(Sesion.ArchivoIni, QStringLiteral("POS"), QStringLiteral("PRNFACTURAS"),
                    QStringLiteral("TM-T88"));
        EscribirIni(Sesion.ArchivoIni, QStringLiteral("Caja"), QStringLiteral("Caja"), QStringLiteral("1"));
        FijarCertificarFEL(CertificarFEL);
    }
    void TearDown() override
    {
        FijarCertificarFEL({});
        Pantallas::descargarTodas();
    }
    void Servicios(const QString& firma, const QString& certificacion)
    {
        EscribirIni(Sesion.ArchivoIni, QStringLiteral("FEL"), QStringLiteral("FIRMA"), firma);
        EscribirIni(Sesion.ArchivoIni, QStringLiteral("FEL"), QStringLiteral("CERTIFICACION"), certificacion);
    }
    // The row of `serie`-`numero` on the screen, -1 when it is not listed.
    static int Fila(const frmMov_FacturasSinFirma& f, const QString& factura)
    {
        for (int r = 1; r < f.vsData->Filas(); ++r)
            if (f.vsData->Texto(r, 1) + QStringLiteral("-") + f.vsData->Texto(r, 2) == factura)
                return r;
        return -1;
    }
    // What the server holds of FELT-2's certification: the attempts stored as certified, their
    // distinct authorisations, and the certified invoice's rows.
    static QStringList Registro()
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Recordset rs = Conexion.Ejecutar(Comando::Sentencia(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM FelIntentos WHERE Serie = 'FELT' AND Numero = 2 AND Resultado = "
            "'true') "
            "AS intentos, (SELECT COUNT(DISTINCT cae) FROM FelIntentos WHERE Serie = 'FELT' AND Numero = 2 "
            "AND "
            "Resultado = 'true') AS autorizaciones, (SELECT COUNT(*) FROM FacturasFEL WHERE Serie = 'FELT' "
            "AND "
            "Numero = 2) AS certificadas, (SELECT MAX(Cae) FROM FacturasFEL WHERE Serie = 'FELT' AND "
            "Numero = 2) AS cae")));
        QStringList r;
        for (const char* c : {"intentos", "autorizaciones", "certificadas", "cae"})
            r << rs[QLatin1String(c)].textoONada();
        rs.Cerrar();
        return r;
    }
    static QStringList Lista(const frmMov_FacturasSinFirma& f)
    {
        QStringList l;
        for (int r = 1; r < f.vsData->Filas(); ++r)
            l << f.vsData->Texto(r, 1) + QStringLiteral("-") + f.vsData->Texto(r, 2);
        return l;
    }

    // FELT-2 issued from the unsigned-invoices list with a double click on its row.
    static void EmitirFelt2(frmMov_FacturasSinFirma* f)
    {
        f->vsData->FijarFilaActual(Fila(*f, QStringLiteral("FELT-2")));
        f->vsData_DblClick();
    }
    // Nothing printed and `cuantas` boxes shown, the first telling that FELT-2 is certified and not
    // recorded; the boxes in `vistas`.
    void SinImprimirAvisada(int cuantas, QStringList& vistas)
    {
        EXPECT_EQ(impresora.Terminados(), 0);
        vistas = cajas.Informaciones();
        ASSERT_EQ(vistas.size(), cuantas) << vistas.join(u'\n').toStdString();
        EXPECT_TRUE(vistas[0].startsWith(QStringLiteral("Error: ") + Aviso(QStringLiteral("\n\n"))))
            << vistas[0].toStdString();
    }
    // A statement on the demo database, on a connection of its own.
    static void sql(const QString& texto)
    {
        ASSERT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Conexion.Ejecutar(Comando::Sentencia(texto));
    }
    // Recording a certification that succeeded fails with `motivo` until the trigger is dropped.
    static void RegistroDeCertificacionFalla(const QString& motivo)
    {
        sql(QStringLiteral("CREATE TRIGGER corte BEFORE INSERT ON FelIntentos WHEN NEW.Resultado = 'true' "
                           "BEGIN SELECT RAISE(ABORT, '") +
            motivo + QStringLiteral("'); END"));
    }
    // No box, and the ticket printed once with FELT-2's authorisation.
    void ImpresaUnaVez()
    {
        EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(u'\n').toStdString();
        EXPECT_EQ(impresora.Terminados(), 1);
        EXPECT_TRUE(impresora.Transcripcion().contains(QString::fromStdString(kUuid)));
    }
    // A signer that signs and a certifier that answers `respuesta`, on loopback peers over TLS (the
    // test trusts them) named in the settings file.
    struct ServiciosFel {
        ServiciosFel(EmisionFel& prueba, const std::string& respuesta)
        {
            firma.Responder({200, R"({"resultado": "true", "archivo": "RklSTUFETw=="})"});
            certificacion.Responder({200, respuesta});
            prueba.Servicios(firma.Url(QStringLiteral("/sign_solicitud_firmas/firma_xml")),
                             certificacion.Url(QStringLiteral("/fel/certificacion/v2/dte/")));
        }
        PeerHttp firma{TlsComun()};
        PeerHttp certificacion{TlsComun()};
    };

    RecordingPrinter impresora{{QStringLiteral("PDF"), QStringLiteral("TM-T88")}};
};

TEST_F(EmisionFel, TheDispatcherCertifiesA301InvoiceThroughThePeersAndPrintsItOnce)
{
    ConfianzaTls confianza;
    ServiciosFel servicios(*this, Certificado());

    EmitirFactura(QStringLiteral("FELT"), 2);

    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    ASSERT_EQ(servicios.firma.Peticiones().size(), 1u);
    ASSERT_EQ(servicios.certificacion.Peticiones().size(), 1u);
    EXPECT_EQ(servicios.certificacion.Peticiones()[0].Encabezado("identificador"), "FACT-FELT-2");
    EXPECT_EQ(impresora.Terminados(), 1);
    // The ticket shows what the certification stored.
    const QString t = impresora.Transcripcion();
    EXPECT_TRUE(t.contains(QStringLiteral("\"Serie: 5E7F9A1B\""))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("\"Numero: 983256093\"")));
    EXPECT_TRUE(t.contains(QStringLiteral("\"5E7F9A1B-3A9B-4C1D-8E2F-112233445566\"")));

    // Issued again: certified already, so nothing is sent and the ticket prints once more.
    impresora.Olvidar();
    EmitirFactura(QStringLiteral("FELT"), 2);
    EXPECT_EQ(servicios.firma.Peticiones().size(), 1u);
    EXPECT_EQ(impresora.Terminados(), 1);
}

// As a new user of the demo would: the supervisor opens the list and double-clicks an invoice while
// no certifier answers. They are told once, nothing prints, and the invoice stays listed for a retry.
TEST_F(EmisionFel, OnTheDemoAnInvoiceNoCertifierAnswersForIsSaidAndStaysListed)
{
    for (const QString& firma :
         {QString(), QStringLiteral("https://127.0.0.1:%1/firma").arg(PuertoCerrado())}) {
        SCOPED_TRACE(firma.toStdString());
        Servicios(firma, QString());
        cajas.Olvidar();
        auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
        ASSERT_EQ(Lista(*f), QStringList({"FSV-1001", "FELB-2", "FELT-2"}));
        f->vsData->FijarFilaActual(2);
        f->vsData_DblClick();

        EXPECT_EQ(impresora.Terminados(), 0);
        EXPECT_EQ(Lista(*f), QStringList({"FSV-1001", "FELB-2", "FELT-2"}));
        // The cause, once: the screen adds no box of its own.
        const QStringList vistas = cajas.Informaciones();
        ASSERT_EQ(vistas.size(), 1) << vistas.join(u'\n').toStdString();
        EXPECT_TRUE(vistas[0].startsWith(QStringLiteral("Error: No se obtuvo respuesta")))
            << vistas[0].toStdString();
    }
}

// The certifier refuses FELT-2, issued as the collection screen's output step issues it: its texts are
// shown as it gave them, and after the last one the cashier reads which invoice waits and where, since
// the order has left the screen. Nothing prints and the unsigned list offers the invoice.
TEST_F(EmisionFel, ARefusedCertificationSaysWhichInvoiceWaitsInTheUnsignedList)
{
    ConfianzaTls confianza;
    const QString espera = QStringLiteral(
        "La factura FELT-2 no quedo certificada: queda en \"Facturas sin firma electronica\", desde donde "
        "puede emitirse de nuevo.");
    struct Caso {
        const char* nombre;
        std::string respuesta;
        QStringList cajas;
    };
    const Caso casos[] = {
        {"two errors",
         R"({"resultado": false, "descripcion": "Se encontraron 2 errores", "descripcion_errores": [)"
         R"({"mensaje_error": "El NIT del receptor no es válido"},)"
         R"({"mensaje_error": "Total <b>1.00</b> & \"GranTotal\" no cuadran"}]})",
         {"Error: El NIT del receptor no es válido",
          "Error: Total <b>1.00</b> & \"GranTotal\" no cuadran\n\n" + espera}},
        {"no errors listed", R"({"resultado": false, "descripcion": "Rechazado"})", {"Error: " + espera}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        cajas.Olvidar();
        ServiciosFel servicios(*this, c.respuesta);
        EXPECT_EQ(EmitirFactura(QStringLiteral("FELT"), 2), ResultadoEmision::NoCertificada);
        EXPECT_EQ(impresora.Terminados(), 0);
        EXPECT_EQ(cajas.Informaciones(), c.cajas);
        EXPECT_EQ(Registro(), (QStringList{"0", "0", "0", ""}));
        EXPECT_NE(Fila(*Pantallas::de<frmMov_FacturasSinFirma>(), QStringLiteral("FELT-2")), -1);
        Pantallas::descargarTodas();
    }
}

// A certifier's series is a short code, its number a few digits other than 0, its authorisation a
// UUID other than the nil one, and it sends the certified document back: an answer whose values are
// not of that shape certifies nothing, whatever its "resultado" says. The attempt is stored as a
// failure, nothing prints and the invoice stays listed for a retry.
TEST_F(EmisionFel, AnAnswerWhoseValuesAreNotACertifiersIsAFailedCertification)
{
    ConfianzaTls confianza;
    const std::string uuid = "5E7F9A1B-3A9B-4C1D-8E2F-112233445566";
    auto respuesta = [](const std::string& serie, const std::string& numero, const std::string& uuid,
                        const std::string& xml = "\"PD94\"") {
        std::string r = R"({"resultado": "true", "descripcion": "Certificado")";
        if (!serie.empty())
            r += R"(, "serie": )" + serie;
        if (!numero.empty())
            r += R"(, "numero": )" + numero;
        if (!uuid.empty())
            r += R"(, "uuid": )" + uuid;
        if (!xml.empty())
            r += R"(, "xml_certificado": )" + xml;
        return r + "}";
    };
    struct Caso {
        const char* nombre;
        std::string cuerpo;
        bool legible = true; // false: beyond what the JSON reader takes, an answer that is not JSON
    };
    const std::string q = "\"";
    const Caso casos[] = {
        {"a 5000-character uuid", respuesta(q + "5E7F9A1B" + q, "987654321", q + std::string(5000, 'A') + q)},
        {"a 5000-digit number", respuesta(q + "5E7F9A1B" + q, std::string(5000, '9'), q + uuid + q), false},
        {"a 5000-digit number as text",
         respuesta(q + "5E7F9A1B" + q, q + std::string(5000, '9') + q, q + uuid + q)},
        {"a 5000-character series", respuesta(q + std::string(5000, 'S') + q, "987654321", q + uuid + q)},
        {"a uuid of another shape",
         respuesta(q + "5E7F9A1B" + q, "987654321", q + "5E7F9A1B3A9B4C1D8E2F112233445566" + q)},
        {"a uuid with a letter beyond F",
         respuesta(q + "5E7F9A1B" + q, "987654321", q + "5E7F9A1B-3A9B-4C1D-8E2F-11223344556G" + q)},
        {"a negative number", respuesta(q + "5E7F9A1B" + q, "-987654321", q + uuid + q)},
        {"a fractional number", respuesta(q + "5E7F9A1B" + q, "9876.5", q + uuid + q)},
        {"an 11-digit number", respuesta(q + "5E7F9A1B" + q, "98765432101", q + uuid + q)},
        {"a series with a blank", respuesta(q + "5E7F 9A1" + q, "987654321", q + uuid + q)},
        {"no series", respuesta("", "987654321", q + uuid + q)},
        {"no number", respuesta(q + "5E7F9A1B" + q, "", q + uuid + q)},
        {"no uuid", respuesta(q + "5E7F9A1B" + q, "987654321", "")},
        {"the number 0", respuesta(q + "5E7F9A1B" + q, "0", q + uuid + q)},
        {"the number 0 as text", respuesta(q + "5E7F9A1B" + q, q + "0000" + q, q + uuid + q)},
        {"the nil uuid",
         respuesta(q + "5E7F9A1B" + q, "987654321", q + "00000000-0000-0000-0000-000000000000" + q)},
        {"an empty certified document", respuesta(q + "5E7F9A1B" + q, "987654321", q + uuid + q, q + q)},
        {"a blank certified document",
         respuesta(q + "5E7F9A1B" + q, "987654321", q + uuid + q, q + "  " + q)},
        {"a null certified document", respuesta(q + "5E7F9A1B" + q, "987654321", q + uuid + q, "null")},
        {"no certified document", respuesta(q + "5E7F9A1B" + q, "987654321", q + uuid + q, "")},
    };
    const QString invalida = QStringLiteral("La respuesta del certificador no trae una serie, un número, una "
                                            "autorización y un documento certificado válidos");
    const QString espera = QStringLiteral(
        "La factura FELT-2 no quedo certificada: queda en \"Facturas sin firma electronica\", desde donde "
        "puede emitirse de nuevo.");
    auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
    ASSERT_TRUE(Lista(*f).contains(QStringLiteral("FELT-2")));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServiciosFel servicios(*this, c.cuerpo);
        cajas.Olvidar();
        impresora.Olvidar();

        EXPECT_EQ(EmitirFactura(QStringLiteral("FELT"), 2), ResultadoEmision::NoCertificada);

        EXPECT_EQ(servicios.certificacion.Peticiones().size(), 1u);
        EXPECT_EQ(impresora.Terminados(), 0);
        const QString descripcion = c.legible ? invalida : QString();
        // An answer that cannot be read is a refusal: only where the invoice waits is said.
        EXPECT_EQ(cajas.Informaciones(),
                  QStringList{QStringLiteral("Error: ") + (c.legible ? invalida : espera)});
        ASSERT_TRUE(AbrirConexion());
        {
            CierreConexion cierre;
            Recordset rs = Conexion.Ejecutar(Comando::Sentencia(QStringLiteral(
                "SELECT Resultado, Descripcion, IdSat, IdSerieSat, cae, RespuestaB64, "
                "(SELECT COUNT(*) FROM FacturasFEL WHERE Serie = 'FELT' AND Numero = 2) AS certificadas "
                "FROM FelIntentos WHERE Serie = 'FELT' AND Numero = 2 ORDER BY IdIntento DESC")));
            ASSERT_FALSE(rs.Fin());
            QStringList fila;
            for (const char* col :
                 {"Resultado", "Descripcion", "IdSat", "IdSerieSat", "cae", "RespuestaB64", "certificadas"})
                fila << rs[QLatin1String(col)].aTexto();
            EXPECT_EQ(fila, (QStringList{"false", descripcion, "", "", "", "", "0"}));
            rs.Cerrar();
        }
        f->GetFacturasSinFirma();
        EXPECT_TRUE(Lista(*f).contains(QStringLiteral("FELT-2")));
    }
}

// What the dispatcher reports to its callers.
TEST(ResultadoEmisionFel, TheOutcomeSaysWhetherTheLayoutRanOrWhatStoppedIt)
{
    ScriptedDialogs cajas;
    Sesion.CadenaConexion = QStringLiteral("Data Source=servidor");
    int impresas = 0;
    Maquetas m;
    m.ImprimirFormato301 = [&](const QString&, long long) { ++impresas; };
    const Maquetas previas = InstalarMaquetas(m);
    struct Caso {
        const char* nombre;
        std::optional<long long> formato; // nullopt: no format row
        std::optional<bool> certifica;    // nullopt: no certification step
        ResultadoEmision esperado;
        int impresas;
    };
    const Caso casos[] = {
        {"certified", 301, true, ResultadoEmision::Impresa, 1},
        {"refused", 301, false, ResultadoEmision::NoCertificada, 0},
        {"no step", 301, std::nullopt, ResultadoEmision::NoCertificada, 0},
        {"layout missing", 250, true, ResultadoEmision::NoEmitida, 0},
        {"unknown format", 999, true, ResultadoEmision::NoEmitida, 0},
        {"no format row", std::nullopt, true, ResultadoEmision::NoEmitida, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ScriptedDb db;
        db.Responder(QStringLiteral("qorGetFacturas2"), QStringLiteral("01"),
                     c.formato ? ScriptedDb::Filas({"Formato"}, {{Valor(*c.formato)}})
                               : ScriptedDb::Filas({"Formato"}));
        if (c.certifica)
            FijarCertificarFEL([ok = *c.certifica](const QString&, const QString&, long long) { return ok; });
        else
            FijarCertificarFEL({});
        impresas = 0;
        EXPECT_EQ(EmitirFactura(QStringLiteral("FELT"), 2), c.esperado);
        EXPECT_EQ(impresas, c.impresas);
    }
    FijarCertificarFEL({});
    InstalarMaquetas(previas);
}

// The issue's answer: "true", with another document's series and number. Nothing prints, the cashier is
// told, and the invoice waits among the unsigned ones.
TEST_F(EmisionFel, AnAnswerWithAnotherDocumentsSeriesAndNumberPrintsNothing)
{
    ConfianzaTls confianza;
    ServiciosFel servicios(*this,
                           R"({"resultado": "true", "descripcion": "Certificado", "serie": "ZZZZ9999",)"
                           R"( "numero": 1, "uuid": ")" +
                               kUuid + R"(", "xml_certificado": ")" +
                               CertificadoB64(kUuid, "5E7F9A1B", "983256093", DocumentoFelt2()) + R"("})");
    auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
    EmitirFelt2(f);

    EXPECT_EQ(impresora.Terminados(), 0);
    EXPECT_EQ(cajas.Informaciones(), QStringList{QStringLiteral("Error: ") +
                                                 RespuestaFelDiscordante.arg(QString::fromStdString(kUuid))});
    EXPECT_EQ(Registro(), (QStringList{"0", "0", "0", ""}));
    EXPECT_NE(Fila(*f, QStringLiteral("FELT-2")), -1);
}

// The certifier certifies and the write of that state fails before the server stores it: the cashier
// is told the invoice is certified and not recorded, nothing prints, and the next issue from the list
// records the certification this workstation kept, without asking the certifier again, and prints the
// ticket once.
TEST_F(EmisionFel, ACertificationWhoseRecordFailsIsToldAndTheNextIssueRecordsItAndPrintsOnce)
{
    ConfianzaTls confianza;
    // A certifier answers a reference it certified with the same certification.
    ServiciosFel servicios(*this, Certificado());
    const QString perdida = QStringLiteral("Se perdió la conexión con el servidor");
    ASSERT_NO_FATAL_FAILURE(RegistroDeCertificacionFalla(perdida));

    auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
    EmitirFelt2(f);

    QStringList vistas;
    ASSERT_NO_FATAL_FAILURE(SinImprimirAvisada(1, vistas));
    EXPECT_TRUE(vistas[0].contains(perdida)) << vistas[0].toStdString();
    EXPECT_EQ(Registro(), (QStringList{"0", "0", "0", ""}));
    ASSERT_NE(Fila(*f, QStringLiteral("FELT-2")), -1);

    sql(QStringLiteral("DROP TRIGGER corte"));
    cajas.Olvidar();
    EmitirFelt2(f);

    ImpresaUnaVez();
    EXPECT_EQ(servicios.firma.Peticiones().size(), 1u);
    EXPECT_EQ(servicios.certificacion.Peticiones().size(), 1u);
    EXPECT_EQ(Registro(), (QStringList{"1", "1", "1", QString::fromStdString(kUuid)}));
    EXPECT_EQ(Fila(*f, QStringLiteral("FELT-2")), -1);
}

// The same with the write stored and its answer lost on the way back (the SQL link cut right after
// the server ran it): the server counts the invoice as certified, yet the list still offers it, and
// its issue prints it once without asking the certifier again.
TEST_F(EmisionFel, ACertificationWhoseRecordAnswerIsLostStaysListedAndPrintsOnceWithoutASecondCertification)
{
    DemoPorPuente demo(dir.archivo(QStringLiteral("suite.db")));

    ConfianzaTls confianza;
    ServiciosFel servicios(*this, Certificado());

    auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
    ASSERT_NE(Fila(*f, QStringLiteral("FELT-2")), -1);
    demo.Puente().Peer().CortarTrasLlamadaA(QStringLiteral("qorSetFEL"));
    EmitirFelt2(f);

    QStringList vistas;
    ASSERT_NO_FATAL_FAILURE(SinImprimirAvisada(1, vistas));
    // Stored on the server, which no longer counts it among the unsigned ones.
    EXPECT_EQ(Registro(), (QStringList{"1", "1", "1", QString::fromStdString(kUuid)}));
    const int fila = Fila(*f, QStringLiteral("FELT-2"));
    ASSERT_NE(fila, -1) << "still offered";
    EXPECT_EQ(f->vsData->Texto(fila, 5), QStringLiteral("CONSUMIDOR FINAL"));

    cajas.Olvidar();
    f->vsData->FijarFilaActual(fila);
    f->vsData_DblClick();

    ImpresaUnaVez();
    EXPECT_EQ(servicios.certificacion.Peticiones().size(), 1u);
    EXPECT_EQ(Registro(), (QStringList{"1", "1", "1", QString::fromStdString(kUuid)}));
    EXPECT_EQ(Fila(*f, QStringLiteral("FELT-2")), -1);
}

// The workstation's file of certified invoices not recorded cannot be written (its folder's place is
// taken by a file): the cashier is told that too, after the certification's box, and this run still
// keeps the invoice among those waiting.
TEST_F(EmisionFel, ACertificationNotRecordedWhoseFileCannotBeWrittenIsToldAndKeptForThisRun)
{
    ConfianzaTls confianza;
    ServiciosFel servicios(*this, Certificado());
    ASSERT_NO_FATAL_FAILURE(RegistroDeCertificacionFalla(QStringLiteral("sin registro")));
    {
        QFile ocupado(dir.archivo(QStringLiteral("ocupado")));
        ASSERT_TRUE(ocupado.open(QIODevice::WriteOnly));
    }
    FijarRutaPerfilUsuario(dir.archivo(QStringLiteral("ocupado/Perfil.ini")));
    const QString ruta = RutaFacturasSinRegistro();

    auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
    EmitirFelt2(f);

    QStringList vistas;
    ASSERT_NO_FATAL_FAILURE(SinImprimirAvisada(2, vistas));
    EXPECT_TRUE(vistas[1].startsWith(QStringLiteral("Error: ") + TextoFallaArchivo(ruta, QString())))
        << vistas[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(ruta));
    const std::vector<FacturaSinRegistro> esperan = FacturasSinRegistro();
    ASSERT_EQ(esperan.size(), 1u);
    EXPECT_EQ(esperan[0].Serie + QStringLiteral("-") + QString::number(esperan[0].Numero),
              QStringLiteral("FELT-2"));
}

// The list of invoices certified and not recorded has no room left (another connection's entries fill
// it): the cashier is told before anything is sent to be signed or certified, nothing prints, and the
// invoice waits among the unsigned ones.
TEST_F(EmisionFel, AFullListOfInvoicesNotRecordedIsSaidBeforeAnythingIsCertified)
{
    ConfianzaTls confianza;
    ServiciosFel servicios(*this, Certificado());
    const QString ruta = RutaFacturasSinRegistro();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ruta).absolutePath()));
    const QByteArray lista = ListaSinRegistroLlena();
    ASSERT_LE(lista.size(), TamanoMaximoFacturasSinRegistro);
    EscribirArchivo(ruta, lista);
    OlvidarFacturasSinRegistro();

    auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
    EmitirFelt2(f);
    EXPECT_EQ(servicios.firma.Peticiones().size(), 0u) << "nothing sent to be signed";
    EXPECT_EQ(servicios.certificacion.Peticiones().size(), 0u);
    EXPECT_EQ(impresora.Terminados(), 0);
    const QStringList vistas = cajas.Informaciones();
    ASSERT_FALSE(vistas.isEmpty());
    EXPECT_EQ(vistas[0], QStringLiteral("Error: ") + ArchivoSinRegistroLleno.arg(ruta));
    EXPECT_EQ(Registro(), (QStringList{"0", "0", "0", ""}));
    EXPECT_NE(Fila(*f, QStringLiteral("FELT-2")), -1);
    EXPECT_EQ(LeerArchivo(ruta), lista) << "the list left as it was";
}

// Another program (a process of its own) holds the lock of the list of invoices not recorded while a
// certification's record fails: the cashier is told both after a few seconds' wait, the invoice is kept
// for this run, written once the lock is let go and, after a restart, printed with the one
// certification the certifier gave.
TEST_F(EmisionFel, ALockHeldByAnotherProgramIsToldAfterAFewSecondsAndTheCertificationIsNotLost)
{
    ConfianzaTls confianza;
    ServiciosFel servicios(*this, Certificado());
    ASSERT_NO_FATAL_FAILURE(RegistroDeCertificacionFalla(QStringLiteral("sin registro")));
    const QString ruta = RutaFacturasSinRegistro();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ruta).absolutePath()));
    const QString cerrojo =
        QFileInfo(ruta).absoluteDir().filePath(QStringLiteral(".FacturasSinRegistro.lock"));
    QProcess otro;
    otro.start(QStringLiteral("flock"),
               {QStringLiteral("-x"), cerrojo, QStringLiteral("-c"),
                QStringLiteral("echo TOMADO; timeout 60 head -n 1 >/dev/null || echo SOLTADO SIN AVISO")});
    ASSERT_TRUE(otro.waitForStarted(30000));
    QByteArray dicho;
    while (!dicho.contains("TOMADO\n") && otro.waitForReadyRead(30000))
        dicho += otro.readAllStandardOutput();
    ASSERT_TRUE(dicho.contains("TOMADO\n")) << otro.readAllStandardError().toStdString();

    auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
    EmitirFelt2(f);
    QStringList vistas;
    ASSERT_NO_FATAL_FAILURE(SinImprimirAvisada(2, vistas));
    EXPECT_EQ(vistas[1],
              QStringLiteral("Error: Otro programa tiene tomado el cerrojo %1 y no lo soltó en 3 segundos. ")
                      .arg(cerrojo) +
                  ArchivoSinRegistroSeConserva);
    EXPECT_NE(Fila(*f, QStringLiteral("FELT-2")), -1) << "kept for this run";

    otro.write("\n");
    otro.closeWriteChannel();
    ASSERT_TRUE(otro.waitForFinished(60000));
    dicho += otro.readAllStandardOutput();
    EXPECT_FALSE(dicho.contains("SOLTADO SIN AVISO")) << "the certification waited for the lock to be let go";

    // The next read writes it; a new start finds it and records the certification kept.
    ASSERT_EQ(FacturasSinRegistro().size(), 1u);
    OlvidarFacturasSinRegistro();
    Pantallas::descargarTodas();
    cajas.Olvidar();
    {
        ASSERT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Conexion.Ejecutar(Comando::Sentencia(QStringLiteral("DROP TRIGGER corte")));
    }
    f = Pantallas::de<frmMov_FacturasSinFirma>();
    EmitirFelt2(f);
    ImpresaUnaVez();
    EXPECT_EQ(servicios.certificacion.Peticiones().size(), 1u) << "recorded as kept, not certified again";
    EXPECT_EQ(Registro(), (QStringList{"1", "1", "1", QString::fromStdString(kUuid)}));
    EXPECT_FALSE(QFileInfo::exists(ruta)) << "nothing waits any more";
}

// The program is killed between the record of the certification and its answer (the server stored
// it): started again, the list of unsigned invoices offers the invoice, and its issue prints it once
// with the one certification the certifier gave. The first run is a process of its own.
TEST_F(EmisionFel, AProgramKilledBetweenTheRecordAndItsAnswerPrintsTheInvoiceOnceAfterARestart)
{
    if (qEnvironmentVariableIsSet("TRAMONTA_MUERE_TRAS_REGISTRO")) {
        // The first run, on the parent's database and profile; its certifier is its own.
        const QString suite = qEnvironmentVariable("TRAMONTA_MUERE_TRAS_REGISTRO");
        Sesion.CadenaConexion = qEnvironmentVariable("TRAMONTA_CADENA_PRUEBA");
        FijarRutaPerfilUsuario(qEnvironmentVariable("TRAMONTA_PERFIL_PRUEBA"));
        OlvidarFacturasSinRegistro();
        InstalarAbridor([suite](const OpcionesApertura& op) -> std::shared_ptr<ConexionAbierta> {
            return std::make_shared<ConexionQueMuere>(AbrirSqlite(suite, op), QStringLiteral("qorSetFEL"),
                                                      QStringLiteral("01"));
        });
        ConfianzaTls confianza;
        ServiciosFel servicios(*this, Certificado());
        EmitirFactura(QStringLiteral("FELT"), 2);
        InstalarAbridor({});
        ADD_FAILURE() << "the record ran and the program lived on";
        return;
    }
    ConfianzaTls confianza;
    ServiciosFel servicios(*this, Certificado());
    ASSERT_TRUE(MuereEnOtroPrograma("TRAMONTA_MUERE_TRAS_REGISTRO", dir.archivo(QStringLiteral("suite.db")),
                                    dir.archivo(QStringLiteral("perfil/Perfil.ini"))));
    // Stored on the server, which no longer counts it among the unsigned ones.
    EXPECT_EQ(Registro(), (QStringList{"1", "1", "1", QString::fromStdString(kUuid)}));

    auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
    const int fila = Fila(*f, QStringLiteral("FELT-2"));
    ASSERT_NE(fila, -1) << "offered after the restart";
    f->vsData->FijarFilaActual(fila);
    f->vsData_DblClick();

    ImpresaUnaVez();
    EXPECT_EQ(servicios.firma.Peticiones().size(), 0u);
    EXPECT_EQ(servicios.certificacion.Peticiones().size(), 0u);
    EXPECT_EQ(Registro(), (QStringList{"1", "1", "1", QString::fromStdString(kUuid)}));
    EXPECT_EQ(Fila(*f, QStringLiteral("FELT-2")), -1);
    EXPECT_FALSE(QFileInfo::exists(RutaFacturasSinRegistro())) << "nothing waits any more";
}

// Two connections under one account, each with its FELT-2: the certification kept on the first is not
// offered, recorded or removed on the second, which certifies and prints its own; back on the first,
// the kept certification is recorded without a second certification and printed.
TEST_F(EmisionFel, ACertificationKeptOnOneConnectionIsOfferedRecordedAndRemovedOnThatConnectionOnly)
{
    ConfianzaTls confianza;
    ServiciosFel servicios(*this, Certificado());
    const QString primera = Sesion.CadenaConexion;
    // On the stand-in itself, beside the first (which may be reached through the bridge).
    const QString segunda = CadenaSuiteDb(dir.archivo(QStringLiteral("segunda.db")));
    ASSERT_NO_FATAL_FAILURE(RegistroDeCertificacionFalla(QStringLiteral("sin registro")));
    EXPECT_EQ(EmitirFactura(QStringLiteral("FELT"), 2), ResultadoEmision::NoCertificada);
    sql(QStringLiteral("DROP TRIGGER corte"));
    ASSERT_EQ(FacturasSinRegistro().size(), 1u);
    EXPECT_EQ(Registro(), (QStringList{"0", "0", "0", ""}));

    Sesion.CadenaConexion = segunda;
    Pantallas::descargarTodas();
    cajas.Olvidar();
    EXPECT_TRUE(FacturasSinRegistroDeEstaConexion().empty());
    {
        auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
        EmitirFelt2(f);
        ImpresaUnaVez();
        EXPECT_EQ(servicios.certificacion.Peticiones().size(), 2u) << "its own certification";
        EXPECT_EQ(Registro(), (QStringList{"1", "1", "1", QString::fromStdString(kUuid)}));
    }
    const std::vector<FacturaSinRegistro> quedan = FacturasSinRegistro();
    ASSERT_EQ(quedan.size(), 1u) << "the first connection's entry stays";
    EXPECT_EQ(quedan[0].Uuid, QString::fromStdString(kUuid));

    Sesion.CadenaConexion = primera;
    Pantallas::descargarTodas();
    cajas.Olvidar();
    impresora.Olvidar();
    auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
    EmitirFelt2(f);
    ImpresaUnaVez();
    EXPECT_EQ(servicios.certificacion.Peticiones().size(), 2u) << "recorded as kept, not certified again";
    EXPECT_EQ(Registro(), (QStringList{"1", "1", "1", QString::fromStdString(kUuid)}));
    EXPECT_TRUE(FacturasSinRegistro().empty());
}

// Another customer's certified document (receiver 99999999, grand total 1.00, issued 2020-01-01) under
// this invoice's authorisation, alone or carrying FELT-2's document sent in an addendum ahead of its own
// DTE: told once, stored as a failed attempt, nothing printed, and the invoice waits among the unsigned
// ones.
TEST_F(EmisionFel, AnotherCustomersCertifiedDocumentPrintsNothing)
{
    ConfianzaTls confianza;
    const QString otro = DocumentoDeOtroCliente(DocumentoFelt2());
    ASSERT_NE(otro, DocumentoFelt2());
    QByteArray conAdenda = QByteArray::fromBase64(
        QByteArray::fromStdString(CertificadoB64(kUuid, "5E7F9A1B", "983256093", otro)));
    const QByteArray sat = "<dte:SAT ClaseDocumento=\"dte\">";
    ASSERT_GE(conAdenda.indexOf(sat), 0);
    conAdenda.insert(conAdenda.indexOf(sat) + sat.size(),
                     "<dte:Adenda>" + SinDeclaracion(DocumentoFelt2()).toLatin1() + "</dte:Adenda>");
    struct Caso {
        const char* nombre;
        std::string b64;
    };
    const Caso casos[] = {
        {"another customer's document", CertificadoB64(kUuid, "5E7F9A1B", "983256093", otro)},
        {"another customer's document with FELT-2's in an Adenda", conAdenda.toBase64().toStdString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Pantallas::descargarTodas();
        cajas.Olvidar();
        impresora.Olvidar();
        ServiciosFel servicios(*this,
                               R"({"resultado": "true", "descripcion": "Certificado", "serie": "5E7F9A1B",)"
                               R"( "numero": 983256093, "uuid": ")" +
                                   kUuid + R"(", "xml_certificado": ")" + c.b64 + R"("})");
        auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
        EmitirFelt2(f);

        EXPECT_EQ(impresora.Terminados(), 0);
        EXPECT_EQ(cajas.Informaciones(),
                  QStringList{QStringLiteral("Error: ") +
                              RespuestaFelOtroDocumento.arg(QString::fromStdString(kUuid))});
        EXPECT_EQ(Registro(), (QStringList{"0", "0", "0", ""}));
        EXPECT_NE(Fila(*f, QStringLiteral("FELT-2")), -1);
        EXPECT_TRUE(FacturasSinRegistro().empty());
    }
}

} // namespace
