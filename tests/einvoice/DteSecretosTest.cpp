// The key password and the token travel to their peers and nowhere else: not into a stored text,
// the database file, a box, the viewer or the files it saves, a log line or any file of the program
// folder. And the invoice issue certifies a format-41 invoice through the peers end to end.
#include <QDirIterator>
#include <QFile>

#include "DtePruebas.h"
#include "einvoice/DteCertificacion.h"
#include "einvoice/zJSON.h"
#include "printformats/EmitirFactura.h"
#include "printformats/Maquetas.h"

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

// ------------------------------------------------------------------ the invoice issue

class DteEmision : public PruebaDte
{
protected:
    void SetUp() override
    {
        PruebaDte::SetUp();
        Sentencia(QStringLiteral("INSERT OR IGNORE INTO SeriesFacturas (Serie, Descripcion, Formato, Largo) "
                                 "VALUES ('FSV', 'FACTURA ELECTRONICA EL SALVADOR', 41, 11)"));
        Sentencia(QStringLiteral("UPDATE SeriesFacturas SET Formato = 41 WHERE Serie = 'FSV'"));
        FijarCertificarDTE(CertificarDTE);
        Maquetas m = MaquetasActuales();
        m.ImprimirFormato41 = [this](const QString& serie, long long numero, const Decimal& pago) {
            impresas << QStringLiteral("%1-%2 %3 %4")
                            .arg(serie)
                            .arg(numero)
                            .arg(pago.qtexto())
                            .arg(Estado(serie, numero, QStringLiteral("01")));
        };
        previas = InstalarMaquetas(m);
    }
    void TearDown() override
    {
        InstalarMaquetas(previas);
        FijarCertificarDTE({});
        PruebaDte::TearDown();
    }

    Maquetas previas;
    QStringList impresas;
};

TEST_F(DteEmision, AFormat41InvoiceIsSignedTransmittedAndThenPrinted)
{
    EmitirFactura(QStringLiteral("FSV"), 1001);

    // Printed once, after the server recorded it as received.
    EXPECT_EQ(impresas, QStringList{"FSV-1001 0 4"});
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(u'\n').toStdString();
    EXPECT_EQ(Opciones(), (std::vector<long long>{5, 2, 4, 3}));
    ASSERT_EQ(firmador->Peticiones().size(), 1u);
    EXPECT_EQ(nlohmann::ordered_json::parse(
                  firmador->Peticiones()[0].cuerpo)["dteJson"]["identificacion"]["tipoDte"],
              "01");
    EXPECT_EQ(token->Peticiones().size(), 1u);
    ASSERT_EQ(recepcion->Peticiones().size(), 1u);
    EXPECT_EQ(nlohmann::ordered_json::parse(recepcion->Peticiones()[0].cuerpo)["tipoDte"], "01");
    EXPECT_FALSE(Conexion.Abierta());

    // Issued again (the unsigned-invoices screen): already certified, printed without any exchange.
    EmitirFactura(QStringLiteral("FSV"), 1001);
    EXPECT_EQ(impresas, (QStringList{"FSV-1001 0 4", "FSV-1001 0 4"}));
    EXPECT_EQ(firmador->Peticiones().size() + token->Peticiones().size() + recepcion->Peticiones().size(),
              3u);
}

TEST_F(DteEmision, ARefusedInvoiceIsNotPrintedAndTheCashierIsTold)
{
    Reiniciar(false);
    Sentencia(QStringLiteral("UPDATE SeriesFacturas SET Formato = 41 WHERE Serie = 'FSV'"));
    Sentencia(QStringLiteral("INSERT OR IGNORE INTO SeriesFacturas (Serie, Descripcion, Formato, Largo) "
                             "VALUES ('FSV', 'FACTURA ELECTRONICA EL SALVADOR', 41, 11)"));
    firmador->Responder({200, FirmaOk()});
    token->Responder({200, TokenOk()});
    recepcion->Responder({400, Rechazado()});

    EmitirFactura(QStringLiteral("FSV"), 1001);

    EXPECT_TRUE(impresas.isEmpty());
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
    EmitirFactura(QStringLiteral("FSV"), 1001);
    EXPECT_EQ(impresas, QStringList{"FSV-1001 0 4"});
    EXPECT_EQ(firmador->Peticiones().size(), 1u);
    EXPECT_EQ(Opciones(), (std::vector<long long>{5, 2, 4, 3, 4, 3}));
    EXPECT_TRUE(cajas.Mostradas().empty());
}

} // namespace
