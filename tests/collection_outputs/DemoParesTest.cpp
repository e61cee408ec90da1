// The demo walked to its end against the demo's own peers (build/bin/par-*), as a cashier walks
// it: a pending order of register 1 is collected and invoiced, the invoice is certified by the FEL
// certifier or registered with the older registration service over HTTPS, and its ticket comes out
// of the PDF printer with what the peer answered; an El Salvador invoice of the unsigned-invoices
// screen goes through the signer, the token and the reception. A document the certifier's schema
// refuses shows the certifier's own errors, and nothing is printed.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include "FormasPruebas.h"
#include "collection_outputs/ImprimirFactura.h"
#include "collections/SalidaFactura.h"
#include "collections/frmMov_CobrosCon.h"
#include "db/Conexion.h"
#include "db/tds/ConexionTds.h"
#include "einvoice/DteCertificacion.h"
#include "einvoice/FelCertificacion.h"
#include "einvoice/RegistroSoap.h"
#include "einvoice/frmMov_FacturasSinFirma.h"
#include "platform/net/AjustesRed.h"
#include "platform/net/HttpCliente.h"
#include "platform/reports/VistaPrevia.h"
#include "platform/settings/ArchivoIni.h"
#include "platform/settings/PerfilUsuario.h"
#include "printformats/EmitirFactura.h"
#include "shell/Ini.h"
#include "support/CajaDemo.h"
#include "support/PeerHttp.h"
#include "support/PuenteTds.h"

namespace tramonta::pruebas
{
namespace
{

const QString kFuentes = QStringLiteral(TRAMONTA_FUENTES_DIR);

// One demo peer, started on a free loopback port and stopped with the object.
class ParDemo
{
public:
    ParDemo(const char* programa, const QStringList& argumentos)
    {
        p_.setProgram(QStringLiteral(TRAMONTA_BIN_DIR "/") + QLatin1String(programa));
        p_.setArguments(QStringList{QStringLiteral("--puerto"), QStringLiteral("0")} + argumentos);
        p_.start();
        QByteArray salida;
        while (!salida.contains('\n') && p_.waitForReadyRead(15000))
            salida += p_.readAllStandardOutput();
        if (salida.startsWith("PUERTO "))
            puerto_ = salida.mid(7).trimmed().toInt();
        if (puerto_ <= 0)
            ADD_FAILURE() << programa << " did not start: " << p_.readAllStandardError().toStdString();
    }
    ~ParDemo()
    {
        p_.kill();
        p_.waitForFinished(5000);
    }
    QString Url(const char* esquema, const char* ruta) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(QLatin1String(esquema))
            .arg(puerto_)
            .arg(QLatin1String(ruta));
    }
    // What it logged: one line per request.
    QString Registro() { return QString::fromUtf8(p_.readAllStandardError()); }

private:
    QProcess p_;
    int puerto_ = 0;
};

class DemoPares : public CajaDemo
{
protected:
    // The process ends: its screens, its sessions and what it kept in memory go with it.
    static void reiniciar()
    {
        Pantallas::descargarTodas();
        procesar();
        CerrarConexion();
        CerrarSesionesRetenidas();
        OlvidarFacturasSinRegistro();
    }

    void SetUp() override
    {
        FijarRegionFormato(RegionFormato::Espanol());
        CajaDemo::SetUp();
        FijarSalidaFactura(ImprimirFactura);
        FijarCertificarFEL(CertificarFEL);
        FijarCertificarDTE(CertificarDTE);
        FijarCarpetaPdf(pdf.ruta());
        InstalarImpresoras(nullptr);
        FijarCarpetaLog(dir.archivo("log"));
        FijarRutaPerfilUsuario(dir.archivo("perfil/Perfil.ini"));
        OlvidarFacturasSinRegistro();

        QDir().mkpath(dir.archivo("tls"));
        const CertificadoPrueba tls = CrearCertificadoPrueba(dir.archivo("tls"), {"127.0.0.1"});
        const QString credenciales = dir.archivo("credenciales");
        EscribirArchivo(credenciales, "clave_sql = sin-uso\nfel_llave_firma = firma-de-prueba\n"
                                      "fel_llave_certificacion = certificacion-de-prueba\n"
                                      "nit_dte = 06142803901121\nclave_firma_dte = llave-de-prueba\n");
        QFile::setPermissions(credenciales, QFile::ReadOwner | QFile::WriteOwner);
        qputenv("TRAMONTA_CREDENCIALES", credenciales.toUtf8());
        const QStringList conTls{QStringLiteral("--certificado"), tls.certificado, QStringLiteral("--clave"),
                                 tls.clave};
        fel = std::make_unique<ParDemo>(
            "par-fel", conTls + QStringList{QStringLiteral("--credenciales"), credenciales,
                                            QStringLiteral("--esquemas"), kFuentes + "/tests/einvoice/sat",
                                            QStringLiteral("--usuario"), QStringLiteral("DEMO_FEL")});
        registro = std::make_unique<ParDemo>("par-registro", conTls);
        firmador = std::make_unique<ParDemo>("par-firmador",
                                             QStringList{QStringLiteral("--credenciales"), credenciales});
        hacienda = std::make_unique<ParDemo>(
            "par-hacienda",
            conTls + QStringList{QStringLiteral("--esquemas"), kFuentes + "/tests/einvoice/mh",
                                 QStringLiteral("--validador"), kFuentes + "/tests/einvoice/validar_dte.py"});

        // The demo's own fixed settings (PDF printer, the tickets' letterhead), then where its
        // peers listen.
        QFile demo(kFuentes + QStringLiteral("/scripts/demo-velora.ini"));
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        EscribirArchivo(Sesion.ArchivoIni,
                        demo.readAll() +
                            QStringLiteral("\n[CAJA]\nCAJA=1\n[RED]\nCA=%1\n"
                                           "[FEL]\nFIRMA=%2\nCERTIFICACION=%3\n[REGISTRO]\nNAMESPACE=%4\n")
                                .arg(tls.certificado, fel->Url("https", "/sign_solicitud_firmas/firma_xml"),
                                     fel->Url("https", "/fel/certificacion/v2/dte/"),
                                     registro->Url("http", "/WebService"))
                                .toUtf8());
        // Read at start-up, as the program does.
        FijarAjustesRed(LeerAjustesRed(ArchivoIni(Sesion.ArchivoIni)));
        FijarCarpetaPrograma(dir.ruta());
        SYSDATA.eServicio = registro->Url("https", "/WebService/RegistroFacturas.asmx");
        Parametro("FelPassword1", QStringLiteral("certificacion-de-prueba"));
        Parametro("FelPassword2", QStringLiteral("firma-de-prueba"));
        Parametro("FESVFirmador", firmador->Url("http", "/firmardocumento/"));
        Parametro("FESVToken", hacienda->Url("https", "/seguridad/auth"));
        Parametro("FESVRecepcion", hacienda->Url("https", "/fesv/recepciondte"));
    }
    void TearDown() override
    {
        CajaDemo::TearDown();
        PantallasCobro() = PantallasCobroDelPrograma();
        FijarSalidaFactura({});
        FijarCertificarFEL({});
        FijarCertificarDTE({});
        FijarCarpetaPdf({});
        FijarCarpetaLog({});
        InstalarImpresoras(nullptr);
        qunsetenv("TRAMONTA_CREDENCIALES");
        FijarAjustesRed(AjustesRed{});
        FijarCarpetaPrograma({});
        FijarRutaPerfilUsuario({});
        OlvidarFacturasSinRegistro();
    }

    static void Sql(const QString& sql, const QString& valor = {})
    {
        ASSERT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Comando c = Comando::Sentencia(sql);
        if (!valor.isNull())
            c.Param("@v", valor);
        Conexion.Ejecutar(c);
    }
    static void Parametro(const char* nombre, const QString& valor)
    {
        ASSERT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Conexion.Ejecutar(Comando::Sentencia("UPDATE Parametros SET Valor = @v WHERE Parametro = @p")
                              .Param("@v", valor)
                              .Param("@p", QString::fromLatin1(nombre)));
    }
    static QStringList Fila(const QString& sql, const QStringList& columnas)
    {
        EXPECT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Recordset r = Conexion.Ejecutar(Comando::Sentencia(sql));
        QStringList l;
        if (r.Fin())
            return l;
        for (const QString& c : columnas)
            l << r[c].aTexto();
        return l;
    }

    // Register 1's pending order PCA-1002 collected in cash in full, invoiced with FACTURAR.
    void CobrarYFacturar()
    {
        frmMov_CobrosCon* con = nullptr;
        frmMov_CobrosData* cobro = nullptr;
        ASSERT_NO_FATAL_FAILURE(PagarEnEfectivo(con, cobro, "PCA", "1002", QStringLiteral("300")));
        ASSERT_EQ(cobro->Saldo->Caption(), "0.00") << cajas.Informaciones().join(" | ").toStdString();
        cobro->cFacturar->click();
        procesar();
        EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr) << "the collection screen closes";
    }

    // The text layer of the one PDF printed; "" (and a failure) when there is not exactly one.
    QString TextoImpreso(const char* copiaEn)
    {
        const QStringList impresos = QDir(pdf.ruta()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        EXPECT_EQ(impresos.size(), 1) << impresos.join(" ").toStdString();
        if (impresos.size() != 1)
            return {};
        const QString archivo = QDir(pdf.ruta()).filePath(impresos.front());
        const QByteArray guardar = qgetenv(copiaEn);
        if (!guardar.isEmpty())
            QFile::copy(archivo, QString::fromLocal8Bit(guardar));
        QProcess texto;
        texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), archivo, QStringLiteral("-")});
        EXPECT_TRUE(texto.waitForFinished(30000));
        return QString::fromUtf8(texto.readAllStandardOutput()).simplified();
    }

    // Register 1's order invoiced on the FEL series over the SQL link to the TDS bridge, the link cut
    // at the write of the certification (`guardada`: right after the server ran it, else before it
    // arrived); then, the program started anew when `reiniciada`, the invoice issued again from the
    // unsigned-invoices screen. It ends certified once, recorded once and printed once.
    void CortarElRegistroYEmitirDeNuevo(bool guardada, bool reiniciada = false)
    {
        DemoPorPuente demo(dir.archivo("suite.db"));
        Sql(QStringLiteral("UPDATE Cajas SET SerieFactura = 'FEL' WHERE IdCaja = 1"));
        if (guardada)
            demo.Puente().Peer().CortarTrasLlamadaA(QStringLiteral("qorSetFEL"));
        else
            demo.Puente().Peer().CortarEnLlamadaA(QStringLiteral("qorSetFEL"));

        ASSERT_NO_FATAL_FAILURE(CobrarYFacturar());

        const QString numero =
            Fila(QStringLiteral("SELECT MAX(Numero) AS n FROM Facturas WHERE Serie = 'FEL'"), {"n"}).value(0);
        const QStringList vistas = cajas.Informaciones();
        ASSERT_EQ(vistas.size(), 1) << vistas.join(" | ").toStdString();
        EXPECT_TRUE(vistas[0].contains(QStringLiteral("La factura FACT-FEL-") + numero +
                                       QStringLiteral(" quedó certificada")))
            << vistas[0].toStdString();
        EXPECT_TRUE(QDir(pdf.ruta()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
        const QString certificadas = QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM FelIntentos WHERE Serie = 'FEL' AND Resultado = 'true') AS "
            "intentos, "
            "(SELECT COUNT(DISTINCT cae) FROM FelIntentos WHERE Serie = 'FEL' AND Resultado = 'true') AS "
            "autorizaciones, (SELECT COUNT(*) FROM FacturasFEL WHERE Serie = 'FEL') AS facturas, "
            "(SELECT MAX(Cae) FROM FacturasFEL WHERE Serie = 'FEL') AS cae");
        const QStringList columnas{"intentos", "autorizaciones", "facturas"};
        EXPECT_EQ(Fila(certificadas, columnas),
                  guardada ? QStringList({"1", "1", "1"}) : QStringList({"0", "0", "0"}));

        // What waits is this workstation's file, its owner's only, naming no key.
        const QString lista = RutaFacturasSinRegistro();
        ASSERT_TRUE(QFileInfo(lista).absoluteFilePath().startsWith(dir.ruta()));
        QFile archivo(lista);
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly)) << lista.toStdString();
        const QByteArray anotada = archivo.readAll();
        archivo.close();
        EXPECT_EQ(anotada.count("\nFEL\t" + numero.toUtf8() + "\t"), 1) << anotada.toStdString();
        EXPECT_FALSE(anotada.contains("certificacion-de-prueba") || anotada.contains("firma-de-prueba"));
        EXPECT_EQ(archivo.permissions() &
                      ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                  QFile::Permissions());
        if (reiniciada) {
            reiniciar();
        }

        cajas.Olvidar();
        auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
        f->Mostrar();
        procesar();
        int fila = -1;
        for (int i = 1; i < f->vsData->Filas(); ++i)
            if (f->vsData->Texto(i, 1) == QLatin1String("FEL") && f->vsData->Texto(i, 2) == numero)
                fila = i;
        ASSERT_GE(fila, 1) << "the certified invoice is offered";
        f->vsData->FijarFilaActual(fila);
        f->vsData_DblClick();
        procesar();

        EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
        EXPECT_EQ(Fila(certificadas, columnas), QStringList({"1", "1", "1"}));
        const QString uuid = Fila(certificadas, {"cae"}).value(0);
        const QString t = TextoImpreso("TRAMONTA_PDF_DEMO_FEL_CORTE");
        EXPECT_TRUE(!uuid.isEmpty() && t.contains(uuid)) << uuid.toStdString() << "\n" << t.toStdString();
        for (int i = 1; i < f->vsData->Filas(); ++i)
            EXPECT_FALSE(f->vsData->Texto(i, 1) == QLatin1String("FEL") && f->vsData->Texto(i, 2) == numero)
                << "the printed invoice left the list";
        // Asked once: the certification kept on this workstation is what was recorded, whether the first
        // record was stored or not (one authorisation among the stored rows).
        EXPECT_EQ(fel->Registro().count(QStringLiteral("POST /fel/certificacion/v2/dte/ -> 200")), 1);
        EXPECT_FALSE(QFile::exists(lista)) << "nothing waits any more";
    }

    // The form previewed by the last issue, or null.
    static VistaPrevia* VistaAbierta()
    {
        VistaPrevia* vista = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<VistaPrevia*>(w); v && v->isVisible())
                vista = v;
        return vista;
    }

    // The El Salvador invoice FSV-1001 issued from the unsigned-invoices screen over the SQL link to
    // the TDS bridge, the link cut at the write of its reception (`guardada`: right after the server
    // ran it, else before it arrived); then the program started anew and the invoice issued again from
    // the screen. The tax authority receives it once, and it prints once.
    void CortarLaRecepcionYEmitirDeNuevo(bool guardada)
    {
        // A preview an earlier case left open is none of this one's.
        while (VistaPrevia* v = VistaAbierta()) {
            v->close();
            procesar();
        }
        DemoPorPuente demo(dir.archivo("suite.db"));
        if (guardada)
            demo.Puente().Peer().CortarTrasLlamadaA(QStringLiteral("qorSetFESalvador"), QStringLiteral("3"));
        else
            demo.Puente().Peer().CortarEnLlamadaA(QStringLiteral("qorSetFESalvador"), QStringLiteral("3"));
        auto emitir = [this](int veces) {
            auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
            f->Mostrar();
            procesar();
            QList<int> filas;
            for (int i = 1; i < f->vsData->Filas(); ++i)
                if (f->vsData->Texto(i, 1) == QLatin1String("FSV") &&
                    f->vsData->Texto(i, 2) == QLatin1String("1001"))
                    filas << i;
            EXPECT_EQ(filas.size(), veces) << "offered once";
            if (filas.isEmpty())
                return QString();
            const QString cliente = f->vsData->Texto(filas[0], 5);
            f->vsData->FijarFilaActual(filas[0]);
            f->vsData_DblClick();
            procesar();
            return cliente;
        };
        const QString recibidos = QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM DteIntercambios WHERE Serie = 'FSV' AND Opcion = 3) AS n, "
            "(SELECT MAX(Recibido) FROM DteIntercambios WHERE Serie = 'FSV' AND Opcion = 3) AS sello, "
            "(SELECT fError FROM DteEstados WHERE Serie = 'FSV' AND Numero = 1001) AS estado");

        emitir(1);
        // The reception's own box alone: no second one says the signing failed.
        const QStringList vistas = cajas.Informaciones();
        ASSERT_EQ(vistas.size(), 1) << vistas.join(" | ").toStdString();
        const QString prefijo =
            QStringLiteral("Error: Hacienda recibió el documento 01 FSV-1001 (sello de recepción ");
        ASSERT_TRUE(vistas[0].startsWith(prefijo)) << vistas[0].toStdString();
        const QString sello = vistas[0].mid(prefijo.size(), 40);
        EXPECT_TRUE(EsSelloRecepcion(sello)) << sello.toStdString();
        EXPECT_EQ(VistaAbierta(), nullptr) << "nothing is printed";
        EXPECT_TRUE(QDir(pdf.ruta()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
        EXPECT_EQ(Fila(recibidos, {"n", "estado"}),
                  guardada ? QStringList({"1", "4"}) : QStringList({"0", "3"}));

        reiniciar();
        cajas.Olvidar();

        // Offered again, with the customer of the signed document, and printed.
        EXPECT_EQ(emitir(1), QStringLiteral("MARÍA JOSÉ HERNÁNDEZ"));
        EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
        EXPECT_EQ(Fila(recibidos, {"n", "sello", "estado"}), QStringList({"1", sello, "4"}));
        VistaPrevia* vista = VistaAbierta();
        ASSERT_NE(vista, nullptr) << "the form is previewed";
        cajas.ResponderImpresora(QStringLiteral("PDF"));
        vista->findChild<QAction*>(QStringLiteral("btImprimir"))->trigger();
        procesar();
        const QString t = TextoImpreso("TRAMONTA_PDF_DEMO_DTE_CORTE");
        EXPECT_TRUE(t.contains(QStringLiteral("5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01"))) << t.toStdString();
        // The tax authority was posted the document once: a second post would have been refused.
        EXPECT_EQ(hacienda->Registro().count(QStringLiteral("POST /fesv/recepciondte -> 200")), 1);
        EXPECT_FALSE(QFile::exists(RutaFacturasSinRegistro())) << "nothing waits any more";
        vista->close();
        Pantallas::descargarTodas();
        procesar();
        emitir(0);
    }

    TempDir pdf;
    std::unique_ptr<ParDemo> fel, registro, firmador, hacienda;
};

TEST_F(DemoPares, FacturarCertificaConElCertificadorEImprimeElTicketConSuAutorizacion)
{
    Sql(QStringLiteral("UPDATE Cajas SET SerieFactura = 'FEL' WHERE IdCaja = 1"));

    ASSERT_NO_FATAL_FAILURE(CobrarYFacturar());

    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    const QStringList c =
        Fila(QStringLiteral("SELECT Numero, cae, IdSerieSat, IdSat, RespuestaB64 FROM FelIntentos "
                            "WHERE Serie = 'FEL' AND Opcion = '01' AND Resultado = 'true'"),
             {"Numero", "cae", "IdSerieSat", "IdSat", "RespuestaB64"});
    ASSERT_EQ(c.size(), 5) << "the certification is stored";
    const QString uuid = c[1];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(uuid)
                    .hasMatch())
        << uuid.toStdString();
    EXPECT_EQ(c[2], uuid.left(8)) << "the series is the authorisation's first digits";
    // The certified document the certifier returned carries the same authorisation.
    const QByteArray certificado = QByteArray::fromBase64(c[4].toLatin1());
    EXPECT_TRUE(certificado.contains("<dte:NumeroAutorizacion Numero=\"" + c[3].toLatin1() + "\" Serie=\"" +
                                     c[2].toLatin1() + "\">" + uuid.toLatin1() +
                                     "</dte:NumeroAutorizacion>"));
    EXPECT_TRUE(certificado.contains("<ds:Signature"));

    const QString t = TextoImpreso("TRAMONTA_PDF_DEMO_FEL");
    EXPECT_TRUE(t.contains(uuid)) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Serie: ") + c[2])) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Numero: ") + c[3])) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Tel: 2200-0000 email: servicio@tramonta.example")))
        << t.toStdString();
    const QString r = fel->Registro();
    EXPECT_TRUE(r.contains(QStringLiteral("POST /sign_solicitud_firmas/firma_xml -> 200")))
        << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("POST /fel/certificacion/v2/dte/ -> 200"))) << r.toStdString();
}

// The SQL link is cut right after the server stored the invoice's certification, and its answer is
// lost: the cashier is told the invoice is certified and not recorded, and the unsigned-invoices
// screen still offers it and prints it, with no second certification.
TEST_F(DemoPares, UnaCertificacionCuyoRegistroPierdeSuRespuestaSeImprimeUnaVezDesdeFacturasSinFirma)
{
    CortarElRegistroYEmitirDeNuevo(true);
}

// The same, and the program is killed and started again before the invoice is issued again: the
// unsigned-invoices screen of the new run still offers it, from this workstation's file, and prints it
// once, with no second certification.
TEST_F(DemoPares, UnaCertificacionCuyoRegistroPierdeSuRespuestaSeImprimeUnaVezTrasReiniciarElPrograma)
{
    CortarElRegistroYEmitirDeNuevo(true, true);
}

// The link is cut before the write of the certification reaches the server: the next issue asks the
// certifier again with the same reference, records the certification it answers again and prints it.
TEST_F(DemoPares, UnaCertificacionQueNoLlegaARegistrarseSeRegistraUnaVezYSeImprimeAlEmitirlaDeNuevo)
{
    CortarElRegistroYEmitirDeNuevo(false);
}

// A customer tax number that the tax authority's pattern does not admit: the certifier refuses the
// document with the schema's own error, which the cashier sees; nothing is certified or printed.
TEST_F(DemoPares, UnDocumentoQueElEsquemaRechazaMuestraElRechazoDelCertificador)
{
    Sql(QStringLiteral("UPDATE Cajas SET SerieFactura = 'FEL' WHERE IdCaja = 1"));
    Sql(QStringLiteral("UPDATE Clientes SET Nit = 'sin nit' WHERE IdCliente = "
                       "(SELECT IdCliente FROM Pedidos WHERE Serie = 'PCA' AND Numero = 1002)"));

    ASSERT_NO_FATAL_FAILURE(CobrarYFacturar());

    const QStringList vistas = cajas.Informaciones();
    ASSERT_FALSE(vistas.isEmpty());
    for (const QString& v : vistas)
        EXPECT_TRUE(v.contains(QStringLiteral("IDReceptor")) && v.contains(QStringLiteral("'sin nit'")))
            << v.toStdString();
    const QStringList intento =
        Fila(QStringLiteral("SELECT Resultado, Descripcion FROM FelIntentos WHERE Serie = 'FEL'"),
             {"Resultado", "Descripcion"});
    EXPECT_EQ(intento, (QStringList{"false", "El documento no cumple el esquema de la SAT"}));
    EXPECT_TRUE(
        Fila(QStringLiteral("SELECT Serie FROM FacturasFEL WHERE Serie = 'FEL'"), {"Serie"}).isEmpty());
    EXPECT_TRUE(QDir(pdf.ruta()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
}

// The electronic-ticket series: the invoice is registered over SOAP and its ticket carries the
// registration's series, number and CAE.
TEST_F(DemoPares, FacturarEnLaSerieTicketRegistraYElTicketLlevaElCae)
{
    Sql(QStringLiteral("UPDATE Cajas SET SerieFactura = 'FTK' WHERE IdCaja = 1"));

    ASSERT_NO_FATAL_FAILURE(CobrarYFacturar());

    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    const QStringList r =
        Fila(QStringLiteral("SELECT Numero, Resultado, IdSat, IdSerieSat, Cae, pSerie, pNoDocumento "
                            "FROM FacturasRegistro WHERE Serie = 'FTK' AND Numero <> 1"),
             {"Numero", "Resultado", "IdSat", "IdSerieSat", "Cae", "pSerie", "pNoDocumento"});
    ASSERT_EQ(r.size(), 7) << "the answer is stored";
    EXPECT_EQ(r[1], "true");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{64}$")).match(r[4]).hasMatch())
        << r[4].toStdString();
    EXPECT_EQ(r[5], "FTK");
    EXPECT_EQ(r[6], r[0]);

    const QString t = TextoImpreso("TRAMONTA_PDF_DEMO_REGISTRO");
    // The code is wider than the ticket and goes on the next line.
    EXPECT_TRUE(QString(t).remove(QLatin1Char(' ')).contains(QStringLiteral("CAE:") + r[4]))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Serie: ") + r[3])) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Numero: ") + r[2])) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("N/A"))) << t.toStdString();
    for (const char* membrete :
         {"DISTRIBUIDORA TRAMONTA, S.A.", "SUCURSAL CENTRO", "servicio@tramonta.example"})
        EXPECT_TRUE(t.contains(QLatin1String(membrete))) << membrete << "\n" << t.toStdString();
    EXPECT_TRUE(
        registro->Registro().contains(QStringLiteral("POST /WebService/RegistroFacturas.asmx -> 200")));
}

// The El Salvador invoice of register 1 waits in the unsigned-invoices screen; a double click has
// it signed, authorised and received, its form previewed and printed, and it leaves the list.
TEST_F(DemoPares, LaFacturaDeElSalvadorSeEmiteDesdeFacturasSinFirma)
{
    auto* f = Pantallas::de<frmMov_FacturasSinFirma>();
    f->Mostrar();
    procesar();
    int fsv = -1;
    for (int i = 1; i < f->vsData->Filas(); ++i)
        if (f->vsData->Texto(i, 1) == QLatin1String("FSV") && f->vsData->Texto(i, 2) == QLatin1String("1001"))
            fsv = i;
    ASSERT_GE(fsv, 1);
    f->vsData->FijarFilaActual(fsv);
    f->vsData_DblClick();
    procesar();

    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    const QStringList recibido = Fila(
        QStringLiteral("SELECT Respuesta, Recibido FROM DteIntercambios WHERE Serie = 'FSV' AND Opcion = 3"),
        {"Respuesta", "Recibido"});
    ASSERT_EQ(recibido.size(), 2);
    EXPECT_EQ(recibido[0], "PROCESADO");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}[0-9A-F]{36}$")).match(recibido[1]).hasMatch())
        << recibido[1].toStdString();
    // The form opens in its preview; the cashier prints it on the PDF printer.
    VistaPrevia* vista = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<VistaPrevia*>(w); v && v->isVisible())
            vista = v;
    ASSERT_NE(vista, nullptr) << "the form is previewed";
    cajas.ResponderImpresora(QStringLiteral("PDF"));
    vista->findChild<QAction*>(QStringLiteral("btImprimir"))->trigger();
    procesar();
    const QString t = TextoImpreso("TRAMONTA_PDF_DEMO_DTE");
    EXPECT_TRUE(t.contains(QStringLiteral("5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01"))) << t.toStdString();
    for (int i = 1; i < f->vsData->Filas(); ++i)
        EXPECT_FALSE(f->vsData->Texto(i, 1) == QLatin1String("FSV")) << "the received invoice left the list";
    // The tax authority takes a generation code once: the same request again, with a new token, is
    // refused.
    const QString enviado =
        Fila(QStringLiteral("SELECT JSonEnviado FROM DteIntercambios WHERE Serie = 'FSV' AND Opcion = 4"),
             {"JSonEnviado"})
            .value(0);
    HttpCliente autorizacion;
    const auto token = autorizacion.PostTexto(hacienda->Url("https", "/seguridad/auth"), QString());
    ASSERT_TRUE(token.has_value());
    HttpCliente otra;
    otra.FijarEncabezado(QStringLiteral("Authorization"), QString::fromStdString(nlohmann::json::parse(
                                                              token->cuerpo.toStdString())["body"]["token"]));
    const auto repetida = otra.PostTexto(hacienda->Url("https", "/fesv/recepciondte"),
                                         QStringLiteral("application/json"), enviado);
    ASSERT_TRUE(repetida.has_value());
    EXPECT_TRUE(repetida->Texto().contains(QStringLiteral("\"estado\":\"RECHAZADO\"")) &&
                repetida->Texto().contains(QStringLiteral("YA EXISTE UN REGISTRO CON ESE VALOR")))
        << repetida->Texto().toStdString();
    const QString h = hacienda->Registro();
    EXPECT_TRUE(h.contains(QStringLiteral("POST /seguridad/auth -> 200"))) << h.toStdString();
    EXPECT_TRUE(h.contains(QStringLiteral("POST /fesv/recepciondte -> 200"))) << h.toStdString();
    EXPECT_TRUE(firmador->Registro().contains(QStringLiteral("POST /firmardocumento/ -> 200")));
}

// The SQL link is cut right after the server stored the invoice's reception, and its answer is lost:
// the cashier is told the tax authority received it, and after a restart the unsigned-invoices
// screen still offers it and prints it, with no second post to the tax authority.
TEST_F(DemoPares, UnaRecepcionCuyoRegistroPierdeSuRespuestaSeImprimeUnaVezTrasReiniciarElPrograma)
{
    CortarLaRecepcionYEmitirDeNuevo(true);
}

// The link is cut before the write of the reception reaches the server: after a restart the next issue
// records the reception kept on this workstation, without posting the document again, and prints.
TEST_F(DemoPares, UnaRecepcionQueNoLlegaARegistrarseSeRegistraSinReenviarYSeImprimeTrasReiniciar)
{
    CortarLaRecepcionYEmitirDeNuevo(false);
}

// What the demo peers refuse, as the real services would: wrong keys, an unsigned document, a
// document of another issuer, a registration that is not the operation or whose lines do not add up
// to its total, a made-up token, a document that is not signed or breaks the schema. What they
// certified once they answer the same again.
TEST_F(DemoPares, LosParesRechazanLoQueElServicioRealRechazaria)
{
    using Json = nlohmann::ordered_json;
    auto post = [](const QString& url, const std::vector<std::pair<QString, QString>>& encabezados,
                   const std::string& cuerpo, const QString& tipo = QStringLiteral("application/json")) {
        HttpCliente http;
        for (const auto& [n, v] : encabezados)
            http.FijarEncabezado(n, v);
        const auto r = http.PostTexto(url, tipo, QString::fromStdString(cuerpo));
        EXPECT_TRUE(r.has_value()) << http.TextoError().toStdString();
        return r ? std::make_pair(r->estado, r->cuerpo.toStdString()) : std::make_pair(0, std::string());
    };
    auto json = [](const std::string& t) { return Json::parse(t, nullptr, false); };

    // FEL: signing and certification.
    QFile golden(kFuentes + QStringLiteral("/tests/einvoice/golden/fact_caja.xml"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const std::string documento = golden.readAll().toBase64().toStdString();
    const QString firma = fel->Url("https", "/sign_solicitud_firmas/firma_xml");
    const QString certificacion = fel->Url("https", "/fel/certificacion/v2/dte/");
    auto pedidoFirma = [&](const char* llave) {
        return Json{{"llave", llave},
                    {"archivo", documento},
                    {"codigo", "FACT-FEL-1"},
                    {"alias", "DEMO_FEL"},
                    {"es_anulacion", "N"}}
            .dump();
    };
    Json r = json(post(firma, {}, pedidoFirma("otra-llave")).second);
    EXPECT_EQ(r["resultado"], false);
    EXPECT_EQ(r["descripcion"], "El alias o la llave de firma no son válidos");
    r = json(post(firma, {}, pedidoFirma("firma-de-prueba")).second);
    ASSERT_EQ(r["resultado"], true);
    const std::string firmado = r["archivo"];

    auto certificar = [&](const char* llave, const char* referencia, const std::string& xml,
                          const char* nit) {
        return json(post(certificacion,
                         {{"usuario", "DEMO_FEL"},
                          {"llave", QLatin1String(llave)},
                          {"identificador", QLatin1String(referencia)}},
                         Json{{"nit_emisor", nit}, {"correo_copia", ""}, {"xml_dte", xml}}.dump())
                        .second);
    };
    auto errores = [](const Json& j) {
        std::string t;
        for (const Json& e : j["descripcion_errores"])
            t += e.value("mensaje_error", "") + "\n";
        return t;
    };
    r = certificar("otra-llave", "FACT-FEL-1", firmado, "12345678");
    EXPECT_EQ(r["resultado"], false);
    EXPECT_EQ(r["descripcion"], "Credenciales no válidas");
    r = certificar("certificacion-de-prueba", "FACT-FEL-2", documento, "12345678");
    EXPECT_EQ(r["resultado"], false);
    EXPECT_EQ(r["descripcion"], "El documento no cumple el esquema de la SAT");
    EXPECT_NE(errores(r).find("Signature"), std::string::npos) << errores(r);
    r = certificar("certificacion-de-prueba", "FACT-FEL-3", firmado, "99999999");
    EXPECT_EQ(r["resultado"], false);
    EXPECT_EQ(r["descripcion"], "El emisor no coincide");
    const Json primera = certificar("certificacion-de-prueba", "FACT-FEL-4", firmado, "12345678");
    ASSERT_EQ(primera["resultado"], true) << primera.dump();
    EXPECT_EQ(certificar("certificacion-de-prueba", "FACT-FEL-4", firmado, "12345678")["uuid"],
              primera["uuid"])
        << "a reference certified once gets the same answer";
    EXPECT_NE(certificar("certificacion-de-prueba", "FACT-FEL-5", firmado, "12345678")["uuid"],
              primera["uuid"]);

    // The older registration.
    const QString registroUrl = registro->Url("https", "/WebService/RegistroFacturas.asmx");
    const std::string ns = registro->Url("http", "/WebService").toStdString();
    auto sobre = [&](const char* linea) {
        return "<?xml version=\"1.0\"?><soap:Envelope "
               "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
               "<soap:Body><RegistraFactura xmlns=\"" +
               ns +
               "\"><FACTURA><ENCABEZADO><RESOLUCION>2024-1</RESOLUCION><IDSERIE>FTK</IDSERIE>"
               "<NOFACTURA>7</NOFACTURA><FECHAEMISION>15/12/2026</FECHAEMISION><TOTAL>10.00</TOTAL>"
               "<NOMBRECONTRIBUYENTE>CLIENTE</NOMBRECONTRIBUYENTE></ENCABEZADO><DETALLE><LINEA>"
               "<DESCRIPCION>ARTICULO</DESCRIPCION><VALOR>" +
               linea + "</VALOR></LINEA></DETALLE></FACTURA></RegistraFactura></soap:Body></soap:Envelope>";
    };
    const QString accion = QString::fromStdString(ns) + QStringLiteral("/RegistraFactura");
    const QString xml = QStringLiteral("text/xml; charset=utf-8");
    EXPECT_EQ(post(registroUrl, {{"SOAPAction", "RegistraFactura"}}, sobre("10.00"), xml).first, 500);
    const auto sinSumar = post(registroUrl, {{"SOAPAction", accion}}, sobre("4.00"), xml);
    EXPECT_NE(
        sinSumar.second.find("<pResultado>false</pResultado><pDescripcion>La suma de las líneas no es el "
                             "TOTAL de la factura</pDescripcion>"),
        std::string::npos)
        << sinSumar.second;
    const std::string registrada = post(registroUrl, {{"SOAPAction", accion}}, sobre("10.00"), xml).second;
    EXPECT_NE(registrada.find("<pResultado>true</pResultado>"), std::string::npos) << registrada;
    EXPECT_EQ(ValorTag(QStringLiteral("pCae"), QString::fromStdString(registrada)),
              ValorTag(QStringLiteral("pCae"),
                       QString::fromStdString(
                           post(registroUrl, {{"SOAPAction", accion}}, sobre("10.00"), xml).second)))
        << "an invoice registered once gets the same answer";

    // El Salvador: signer and reception.
    r = json(post(firmador->Url("http", "/firmardocumento/"), {},
                  Json{{"nit", "06142803901121"},
                       {"activo", true},
                       {"passwordPri", "otra"},
                       {"dteJson", Json::object()}}
                      .dump())
                 .second);
    EXPECT_EQ(r["status"], "ERROR");
    EXPECT_EQ(r["body"]["codigo"], "806");
    const QString recepcion = hacienda->Url("https", "/fesv/recepciondte");
    EXPECT_EQ(post(recepcion, {{"Authorization", "Bearer inventado"}}, "{}").first, 401);
    const std::string token =
        json(post(hacienda->Url("https", "/seguridad/auth"), {}, "").second)["body"]["token"];
    auto recibir = [&](const std::string& jws) {
        return json(post(recepcion, {{"Authorization", QString::fromStdString(token)}},
                         Json{{"ambiente", "00"},
                              {"idEnvio", 20261215120000LL},
                              {"version", 1},
                              {"tipoDte", "01"},
                              {"documento", jws},
                              {"codigoGeneracion", "5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01"}}
                             .dump())
                        .second);
    };
    auto observaciones = [](const Json& j) { return j["observaciones"].dump(); };
    r = recibir("no-es-un-documento-firmado");
    EXPECT_EQ(r["estado"], "RECHAZADO");
    EXPECT_NE(observaciones(r).find("[documento]"), std::string::npos) << observaciones(r);
    const Json incompleto = {{"identificacion",
                              {{"version", 1},
                               {"ambiente", "00"},
                               {"tipoDte", "01"},
                               {"codigoGeneracion", "5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01"}}}};
    r = recibir("eyJhbGciOiJSUzUxMiJ9." +
                QByteArray::fromStdString(incompleto.dump())
                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                    .toStdString() +
                ".AAAA");
    EXPECT_EQ(r["estado"], "RECHAZADO");
    EXPECT_EQ(r["selloRecibido"], nullptr);
    EXPECT_NE(observaciones(r).find("'emisor' is a required property"), std::string::npos)
        << observaciones(r);
}

} // namespace
} // namespace tramonta::pruebas
