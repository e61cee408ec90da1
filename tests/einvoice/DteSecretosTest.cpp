// The key password and the token travel to their peers and nowhere else: not into a stored text,
// the database file, a box, the viewer or the files it saves, a log line or any file of the program
// folder. And the invoice issue certifies a format-41 invoice through the peers end to end.
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include "DtePruebas.h"
#include "einvoice/DteCertificacion.h"
#include "einvoice/zJSON.h"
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

    // Where each secret was found, by name of the place.
    QStringList dondeAparece(const QList<QByteArray>& secretos)
    {
        QStringList lugares;
        auto buscar = [&](const QString& lugar, const QByteArray& bytes) {
            for (const QByteArray& s : secretos)
                if (bytes.contains(s))
                    lugares << lugar;
        };
        for (const Guardado& g : Guardados())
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
            if (ruta != credenciales)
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

// Peers that echo what they got: the signer the password (beside other letters, in a text), the
// reception the bare token. Masked in every stored text, box, the viewer and its saved files, while
// the signed document still reaches the reception whole.
TEST_F(DteSecretos, EchoedSecretsAreMaskedWhereverTheyWouldAppear)
{
    const std::string clave = ClavePrueba.toStdString();
    const std::string desnudo = TokenPrueba.substr(7);
    Reiniciar(false);
    firmador->Responder(
        {200, nlohmann::ordered_json{{"status", "OK"},
                                     {"body", FirmaPrueba},
                                     {"eco", "passwordPri=" + clave + " " + clave + "-invalida"}}
                  .dump()});
    token->Responder({200, TokenOk()});
    recepcion->Responder({400, nlohmann::ordered_json{{"estado", "RECHAZADO"},
                                                      {"observaciones", {"token " + desnudo, TokenPrueba}},
                                                      {"clave", "x" + clave + "x"}}
                                   .dump()});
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
    EXPECT_TRUE(Guardados()[1].JSonFirmado.textoONada().contains(QStringLiteral("passwordPri=********")));

    const QByteArray t = QByteArray::fromStdString(TokenPrueba);
    EXPECT_EQ(dondeAparece({ClavePrueba.toUtf8(), t, t.mid(7)}).join(u'\n').toStdString(), "");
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

} // namespace
