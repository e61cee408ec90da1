// The key password and the token travel to their peers and nowhere else: not into a stored text,
// the database file, a box, the viewer or the files it saves, a log line or any file of the program
// folder. And the invoice issue certifies a format-41 invoice through the peers end to end.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "DtePruebas.h"
#include "einvoice/DteCertificacion.h"
#include "einvoice/zJSON.h"
#include "platform/net/AjustesRed.h"
#include "platform/printing/Impresora.h"
#include "printformats/EmitirFactura.h"
#include "printformats/FormasSalvador.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

QStringList registro;

void anotar(QtMsgType, const QMessageLogContext&, const QString& m)
{
    registro << m;
}

class DteSecretos : public PruebaDte
{
protected:
    void SetUp() override
    {
        PruebaDte::SetUp();
        registro.clear();
        previo = qInstallMessageHandler(anotar);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previo);
        PruebaDte::TearDown();
    }

    // Where each secret was found, by name of the place. Without `guardados`, only what is shown
    // and saved: the stored answers keep what a peer sent, the secrets it echoed included.
    QStringList dondeAparece(const QList<QByteArray>& secretos, bool guardados = true)
    {
        QStringList lugares;
        auto buscar = [&](const QString& lugar, const QByteArray& bytes) {
            for (const QByteArray& s : secretos)
                if (bytes.contains(s))
                    lugares << lugar;
        };
        for (const Guardado& g : guardados ? Guardados() : std::vector<Guardado>())
            for (const Valor* v :
                 {&g.JSonDTE, &g.JSonFirmado, &g.JSonRespuesta, &g.JSonEnviado, &g.Respuesta, &g.Recibido})
                buscar(QStringLiteral("qorSetFESalvador %1").arg(g.opcion), v->textoONada().toUtf8());
        for (const CajaMostrada& c : cajas.Mostradas())
            buscar(QStringLiteral("caja"), (c.titulo + u'\n' + c.texto + u'\n' + c.defecto).toUtf8());
        if (zJSON* v = Pantallas::cargada<zJSON>())
            buscar(QStringLiteral("visor"), (v->Referencia->Caption() + v->txtXML->toPlainText() +
                                             v->jsonE->toPlainText() + v->jsonR->toPlainText())
                                                .toUtf8());
        buscar(QStringLiteral("registro"), registro.join(u'\n').toUtf8());
        // Every file of the program folder, the database and the saved exchange included; the
        // credentials file is where the secrets belong.
        QDirIterator it(dir.ruta(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            if (ruta != credenciales && (guardados || !QFileInfo(ruta).fileName().startsWith("suite.db")))
                buscar(ruta, LeerArchivo(ruta));
        }
        return lugares;
    }

    QtMessageHandler previo = nullptr;
};

TEST_F(DteSecretos, ThePasswordAndTheTokenAreSentAndFoundNowhereElse)
{
    // A certified invoice.
    ASSERT_TRUE(CertificarDTE(QStringLiteral("FSV"), 1001, QStringLiteral("01")));
    // A refused voucher, its exchange saved from the viewer.
    recepcion->Responder({400, Rechazado()});
    ASSERT_FALSE(CertificarDTE(QStringLiteral("CSV"), 2001, QStringLiteral("03")));
    zJSON* v = Pantallas::cargada<zJSON>();
    ASSERT_NE(v, nullptr);
    QDir(dir.ruta()).mkdir(QStringLiteral("guardados"));
    cajas.ResponderArchivo(dir.archivo(QStringLiteral("guardados/intercambio")));
    v->Grabar();
    ASSERT_TRUE(QFile::exists(dir.archivo(QStringLiteral("guardados/DTE-03-CSV-2001-JsonE.json"))));
    // An export invoice whose signer cannot be reached: the error shown and stored.
    FijarParametro("FESVFirmador", QStringLiteral("http://127.0.0.1:%1/firma").arg(PuertoCerrado()));
    ASSERT_FALSE(CertificarDTE(QStringLiteral("XSV"), 5001, QStringLiteral("11")));
    ASSERT_EQ(Opciones(), (std::vector<long long>{5, 2, 4, 3, 5, 2, 4, 3, 5, 1}));
    ASSERT_FALSE(cajas.Mostradas().empty());

    // Where they belong: the signer got the password, the reception the token.
    ASSERT_EQ(firmador->Peticiones().size(), 2u);
    for (const PeticionHttp& p : firmador->Peticiones())
        EXPECT_NE(p.cuerpo.find(ClavePrueba.toStdString()), std::string::npos);
    for (const PeticionHttp& p : recepcion->Peticiones()) {
        EXPECT_EQ(p.Encabezado("Authorization"), TokenPrueba);
        EXPECT_EQ(p.cuerpo.find(TokenPrueba), std::string::npos);
    }

    const QByteArray token = QByteArray::fromStdString(TokenPrueba);
    EXPECT_EQ(dondeAparece({ClavePrueba.toUtf8(), token, token.mid(7)}).join(u'\n').toStdString(), "");
}

// Peers that echo what they got: the signer the password (as a value, a word in a text), the
// reception the bare token. The stored answers are the bytes the peers sent; every box, the viewer
// and its saved files mask the secrets, while the signed document still reaches the reception whole.
TEST_F(DteSecretos, EchoedSecretsAreStoredAsSentAndMaskedWhereverTheyAreShown)
{
    const std::string clave = ClavePrueba.toStdString();
    const std::string desnudo = TokenPrueba.substr(7);
    Reiniciar(false);
    const std::string firmado = nlohmann::ordered_json{
        {"status", "OK"},
        {"body", FirmaPrueba},
        {"eco", "passwordPri=" + clave + " " + clave +
                    "-invalida"}}.dump();
    const std::string rechazo = nlohmann::ordered_json{
        {"estado", "RECHAZADO"},
        {"observaciones", {"token " + desnudo, TokenPrueba}},
        {"clave", clave}}.dump();
    firmador->Responder({200, firmado});
    token->Responder({200, TokenOk()});
    recepcion->Responder({400, rechazo});
    ASSERT_FALSE(CertificarDTE(QStringLiteral("FSV"), 1001, QStringLiteral("01")));
    ASSERT_EQ(recepcion->Peticiones().size(), 1u);
    EXPECT_EQ(nlohmann::ordered_json::parse(recepcion->Peticiones()[0].cuerpo)["documento"], FirmaPrueba);
    zJSON* v = Pantallas::cargada<zJSON>();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->jsonR->toPlainText().contains(MascaraClave));
    QDir(dir.ruta()).mkdir(QStringLiteral("eco"));
    cajas.ResponderArchivo(dir.archivo(QStringLiteral("eco/intercambio")));
    v->Grabar();
    ASSERT_TRUE(QFile::exists(dir.archivo(QStringLiteral("eco/DTE-01-FSV-1001-JsonR.json"))));
    ASSERT_EQ(Opciones(), (std::vector<long long>{5, 2, 4, 3}));
    EXPECT_EQ(Guardados()[1].JSonFirmado.textoONada().toStdString(), firmado);
    EXPECT_EQ(Guardados()[3].JSonRespuesta.textoONada().toStdString(), rechazo);

    const QByteArray t = QByteArray::fromStdString(TokenPrueba);
    EXPECT_EQ(dondeAparece({ClavePrueba.toUtf8(), t, t.mid(7)}, false).join(u'\n').toStdString(), "");
}

// A short password is held by other values now and then: the issuer's NRC, the signer's Base64 text
// (about one signature in 5,600 for four characters). What is stored and sent is what was built and
// received, byte for byte; only a value that is the password itself is masked in what is shown.
TEST_F(DteSecretos, StoredAndSentTextsAreTheBytesBuiltAndReceivedWhatTheyHoldOfThePassword)
{
    const QString clave = QStringLiteral("1234");
    EscribirArchivo(credenciales, (QStringLiteral("nit_dte = ") + NitPrueba +
                                   QStringLiteral("\nclave_firma_dte = ") + clave + QStringLiteral("\n"))
                                      .toUtf8());
    // A signature whose Base64url text holds the password, and a reception stamp that does too.
    const std::string firma = "eyJhbGciOiJSUzUxMiJ9.eyJkdGUiOiIwMSJ9.ZmlybWE1234tZGUtcHJ1ZWJh-1234_x";
    const std::string firmado = nlohmann::ordered_json{{"status", "OK"}, {"body", firma}}.dump();
    std::string procesado = Procesado();
    const std::string sello = "2024A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D61234";
    procesado.replace(procesado.find("2024A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D6E7F8"), sello.size(), sello);
    for (bool acepta : {true, false}) {
        SCOPED_TRACE(acepta ? "received" : "refused");
        Reiniciar(false);
        EscribirArchivo(credenciales, (QStringLiteral("nit_dte = ") + NitPrueba +
                                       QStringLiteral("\nclave_firma_dte = ") + clave + QStringLiteral("\n"))
                                          .toUtf8());
        // The refusal echoes the password as a value, in an address, as XML entities and in Base64.
        const std::string rechazo = nlohmann::ordered_json{
            {"estado", "RECHAZADO"},
            {"nrc", "1234567"},
            {"pin", "1234"},
            {"url", "https://x/?k=%31%32%33%34&n=1234567"},
            {"xml", "<k>&#49;&#x32;34</k>"},
            {"b64", "MTIzNA=="}}.dump();
        firmador->Responder({200, firmado});
        token->Responder({200, TokenOk()});
        recepcion->Responder(acepta ? RespuestaPeer{200, procesado} : RespuestaPeer{400, rechazo});
        EXPECT_EQ(CertificarDTE(QStringLiteral("FSV"), 1001, QStringLiteral("01")).certificada, acepta);

        ASSERT_EQ(firmador->Peticiones().size(), 1u);
        ASSERT_EQ(recepcion->Peticiones().size(), 1u);
        const auto pedidoFirma = nlohmann::ordered_json::parse(firmador->Peticiones()[0].cuerpo);
        EXPECT_EQ(pedidoFirma["passwordPri"], "1234");
        const std::vector<Guardado> g = Guardados();
        ASSERT_EQ(Opciones(), (std::vector<long long>{5, 2, 4, 3}));
        // The document stored is the one the signer got; the issuer's NRC whole in both.
        const std::string dte = g[0].JSonDTE.textoONada().toStdString();
        EXPECT_EQ(nlohmann::ordered_json::parse(dte), pedidoFirma["dteJson"]);
        EXPECT_EQ(pedidoFirma["dteJson"]["emisor"]["nrc"], "1234567");
        EXPECT_NE(dte.find("\"nrc\":\"1234567\""), std::string::npos) << dte;
        // The signer's answer as it sent it, and its signature sent on unchanged.
        EXPECT_EQ(g[1].JSonFirmado.textoONada().toStdString(), firmado);
        const std::string enviado = recepcion->Peticiones()[0].cuerpo;
        EXPECT_EQ(nlohmann::ordered_json::parse(enviado)["documento"], firma);
        EXPECT_EQ(g[2].JSonEnviado.textoONada().toStdString(), enviado);
        // The reception's answer as it sent it.
        EXPECT_EQ(g[3].JSonRespuesta.textoONada().toStdString(), acepta ? procesado : rechazo);
        EXPECT_EQ(g[3].Recibido.textoONada().toStdString(), acepta ? sello : std::string());

        zJSON* v = Pantallas::cargada<zJSON>();
        if (acepta) {
            EXPECT_EQ(v, nullptr);
            continue;
        }
        ASSERT_NE(v, nullptr);
        // The request shown is the one sent; the answer's values that are not the password unchanged.
        EXPECT_EQ(v->jsonE->toPlainText().toStdString(), enviado);
        const auto mostrado = nlohmann::ordered_json::parse(v->jsonR->toPlainText().toStdString());
        EXPECT_EQ(mostrado, (nlohmann::ordered_json{{"estado", "RECHAZADO"},
                                                    {"nrc", "1234567"},
                                                    {"pin", "********"},
                                                    {"url", "https://x/?k=********&n=1234567"},
                                                    {"xml", "<k>********</k>"},
                                                    {"b64", "********"}}));
        QDir(dir.ruta()).mkdir(QStringLiteral("corta"));
        cajas.ResponderArchivo(dir.archivo(QStringLiteral("corta/intercambio")));
        v->Grabar();
        EXPECT_EQ(
            nlohmann::ordered_json::parse(
                LeerArchivo(dir.archivo(QStringLiteral("corta/DTE-01-FSV-1001-JsonR.json"))).toStdString()),
            mostrado);
    }
}

// ------------------------------------------------------------------ the invoice issue

class DteEmision : public PruebaDte
{
protected:
    void SetUp() override
    {
        PruebaDte::SetUp();
        FijarCertificarDTE(CertificarDTE);
        // The series' printer is the PDF printer: each printed copy is a file in `salida`.
        grabadora = InstalarImpresoras(nullptr);
        FijarCarpetaPdf(salida.ruta());
        EscribirArchivo(Sesion.ArchivoIni, "[FSV]\nPRNFACTURAS=PDF\n");
    }
    void TearDown() override
    {
        FijarCarpetaPdf(QString());
        InstalarImpresoras(grabadora);
        FijarCertificarDTE({});
        PruebaDte::TearDown();
    }
    QStringList pdfs() const { return QDir(salida.ruta()).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
    QString textoPdf(const QString& nombre) const
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QDir(salida.ruta()).filePath(nombre), QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    TempDir salida;
    std::shared_ptr<ProveedorImpresoras> grabadora;
};

// The road of a format-41 invoice: format read, state 2, built, signed, token, received, and the
// form's three labelled copies printed on the series' printer (pago 1).
TEST_F(DteEmision, AFormat41InvoiceIsSignedTransmittedAndThenPrinted)
{
    EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1));

    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    EXPECT_EQ(Opciones(), (std::vector<long long>{5, 2, 4, 3}));
    EXPECT_EQ(Estado(QStringLiteral("FSV"), 1001, QStringLiteral("01")), 4);
    ASSERT_EQ(firmador->Peticiones().size(), 1u);
    EXPECT_EQ(nlohmann::ordered_json::parse(
                  firmador->Peticiones()[0].cuerpo)["dteJson"]["identificacion"]["tipoDte"],
              "01");
    EXPECT_EQ(token->Peticiones().size(), 1u);
    ASSERT_EQ(recepcion->Peticiones().size(), 1u);
    EXPECT_EQ(nlohmann::ordered_json::parse(recepcion->Peticiones()[0].cuerpo)["tipoDte"], "01");
    EXPECT_FALSE(Conexion.Abierta());

    const QStringList impresos = pdfs();
    ASSERT_EQ(impresos.size(), CopiasFormato41().size());
    QStringList copias;
    for (const QString& a : impresos) {
        const QString t = textoPdf(a);
        EXPECT_TRUE(t.contains(QStringLiteral("5D1E7A52-3C8B-4F0E-9A41-0B6C2D9E1F01"))) << t.toStdString();
        for (const QString& c : CopiasFormato41())
            if (t.contains(c))
                copias << c;
    }
    copias.sort();
    QStringList esperadas = CopiasFormato41();
    esperadas.sort();
    EXPECT_EQ(copias, esperadas);

    // Issued again (the unsigned-invoices screen): already certified, printed without any exchange.
    EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1));
    EXPECT_EQ(pdfs().size(), 2 * CopiasFormato41().size());
    EXPECT_EQ(firmador->Peticiones().size() + token->Peticiones().size() + recepcion->Peticiones().size(),
              3u);
}

TEST_F(DteEmision, ARefusedInvoiceIsNotPrintedAndTheCashierIsTold)
{
    Reiniciar(false);
    EscribirArchivo(Sesion.ArchivoIni, "[FSV]\nPRNFACTURAS=PDF\n");
    firmador->Responder({200, FirmaOk()});
    token->Responder({200, TokenOk()});
    recepcion->Responder({400, Rechazado()});

    EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1));

    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_EQ(cajas.Informaciones(),
              QStringList{"Error: No se logro firmar documento, no se puede imprimir"});
    zJSON* v = Pantallas::cargada<zJSON>();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->SSTab1->currentIndex(), zJSON::PestanaRecibido);
    EXPECT_EQ(Opciones(), (std::vector<long long>{5, 2, 4, 3}));

    // The retry from the unsigned-invoices screen transmits the stored signature and prints.
    cajas.Olvidar();
    recepcion->Responder({200, Procesado()});
    EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1));
    EXPECT_EQ(pdfs().size(), CopiasFormato41().size());
    EXPECT_EQ(firmador->Peticiones().size(), 1u);
    EXPECT_EQ(Opciones(), (std::vector<long long>{5, 2, 4, 3, 4, 3}));
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
}

// A token or reception service refused by its address, or answering above the size limit, is one
// more failure of the transmission: the cashier reads the dispatcher's one box and nothing before it.
TEST_F(DteEmision, ARefusedOrOversizedTokenOrReceptionShowsOnlyTheDispatchersBox)
{
    ConfianzaTls propia;
    const AjustesRed previos = AjustesRedActuales();
    const std::string enorme = R"({"status":"ERROR","body":")" + std::string(200 * 1024, 'z') + "\"}";
    struct Caso {
        const char* nombre;
        const char* parametro; // pointed at a plain http address, or ""
        int enorme;            // 1 token, 2 reception answer above the limit; 0 none
        std::vector<long long> guardados;
        bool visor;
    };
    const Caso casos[] = {
        {"token over http", "FESVToken", 0, {5, 2}, false},
        {"reception over http", "FESVRecepcion", 0, {5, 2, 4, 3}, true},
        {"token above the limit", "", 1, {5, 2}, false},
        {"reception above the limit", "", 2, {5, 2, 4, 3}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Reiniciar(false);
        EscribirArchivo(Sesion.ArchivoIni, "[FSV]\nPRNFACTURAS=PDF\n");
        AjustesRed a = previos;
        a.bytesRespuesta = 64 * 1024;
        FijarAjustesRed(a);
        PeerHttp claro;
        claro.Responder({200, TokenOk()});
        firmador->Responder({200, FirmaOk()});
        token->Responder({200, c.enorme == 1 ? enorme : TokenOk()});
        recepcion->Responder({200, c.enorme == 2 ? enorme : Procesado()});
        if (*c.parametro)
            FijarParametro(c.parametro, claro.Url(QStringLiteral("/x")));

        EmitirFactura(QStringLiteral("FSV"), 1001, {}, Decimal(1));
        FijarAjustesRed(previos);

        EXPECT_TRUE(pdfs().isEmpty());
        EXPECT_EQ(cajas.Informaciones(),
                  QStringList{"Error: No se logro firmar documento, no se puede imprimir"});
        EXPECT_EQ(Opciones(), c.guardados);
        EXPECT_EQ(Pantallas::cargada<zJSON>() != nullptr, c.visor);
        EXPECT_TRUE(claro.Peticiones().empty());
    }
}

} // namespace
