// The collection road to its end on the demo database, as a cashier walks it: a pending order of
// register 1 is paid, invoiced into the register's form or ticket series, and the invoice or its
// receipt ticket comes out of the PDF printer; the collection screen closes and the order leaves
// the pending list.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "FormasPruebas.h"
#include "PagoOtraCaja.h"
#include "collection_outputs/FormaMatriz.h"
#include "collection_outputs/ImprimirFactura.h"
#include "collections/SalidaFactura.h"
#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosEfe.h"
#include "collections/frmMov_CobrosScan.h"
#include "collections/frmMov_CobrosTC.h"
#include "db/Conexion.h"
#include "einvoice/RegistroSoap.h"
#include "printformats/EmitirFactura.h"
#include "shell/RegistroOpciones.h"
#include "suitedb/SuiteDb.h"
#include "support/CajaDemo.h"
#include "support/CasosDemo.h"
#include "support/LlamadasEnviadas.h"
#include "support/OtroEquipo.h"
#include "support/PaginaPintada.h"

namespace tramonta::pruebas
{
namespace
{

class DemoCobroFactura : public CajaDemo
{
protected:
    void SetUp() override
    {
        FijarRegionFormato(RegionFormato::Espanol());
        CajaDemo::SetUp();
        FijarSalidaFactura(ImprimirFactura);
        FijarCarpetaPdf(pdf.ruta());
        InstalarImpresoras(nullptr);
    }
    void TearDown() override
    {
        CajaDemo::TearDown();
        PantallasCobro() = PantallasCobroDelPrograma();
        FijarSalidaFactura({});
        FijarCarpetaPdf({});
        InstalarImpresoras(nullptr);
    }

    // The register invoices into `serie` from now on.
    void SerieDeLaCaja(const QString& serie)
    {
        ASSERT_TRUE(AbrirConexion());
        CierreConexion cierre;
        Conexion.Ejecutar(
            Comando::Sentencia("UPDATE Cajas SET SerieFactura = @s WHERE IdCaja = 1").Param("@s", serie));
    }

    // Register 1's pending orders on screen, order PCA-1002 opened and paid in full in cash; the
    // collection screen stays open on it.
    void PagarPedido1002() { PagarPedido("1002", "300"); }

    // Order PCA-`numero` paid in cash with `quetzales` (the cash screen's first currency).
    void PagarPedido(const char* numero, const char* quetzales)
    {
        ASSERT_NO_FATAL_FAILURE(PagarEnEfectivo(con_, cobro_, "PCA", QString::fromLatin1(numero),
                                                QString::fromLatin1(quetzales)));
        ASSERT_EQ(Pantallas::cargada<frmMov_CobrosEfe>(), nullptr)
            << cajas.Informaciones().join(" | ").toStdString();
        ASSERT_EQ(cobro_->Saldo->Caption(), "0.00");
    }

    // The open order's balance paid by card (F12, its confirmation answered yes) with an
    // authorisation number.
    void PagarConTarjeta()
    {
        cajas.ResponderSi();
        QTest::keyClick(cobro_->cFacturar, Qt::Key_F12);
        procesar();
        auto* tc = Pantallas::cargada<frmMov_CobrosTC>();
        ASSERT_NE(tc, nullptr);
        tc->TCAutorizacion->setText(QStringLiteral("004512"));
        tc->cAplicar->click();
        procesar();
    }

    // Certified as the certifier's stand-in stores it (the test unsets it).
    static void CertificarComoElCertificador()
    {
        FijarCertificarFEL([](const QString&, const QString& serie, long long numero) {
            if (!AbrirConexion())
                return false;
            CierreConexion cierre;
            Conexion.Ejecutar(
                Comando::Sentencia("INSERT INTO FacturasFEL VALUES (@s, @n, '5B0C2D4E', 1618033988, "
                                   "'5B0C2D4E-1A2B-4C3D-8E9F-0A1B2C3D4E5F', '2024-08-05 12:01:00', "
                                   "NULL)")
                    .Param("@s", serie)
                    .Param("@n", numero));
            return true;
        });
    }

    // The text layer of the one ticket printed under the name `patron`, line by line, into ticket_.
    void LeerTicket(const QString& patron)
    {
        const QStringList impresas = QDir(pdf.ruta()).entryList({patron}, QDir::Files);
        ASSERT_EQ(impresas.size(), 1) << QDir(pdf.ruta()).entryList().join(" ").toStdString();
        QProcess texto;
        texto.start(
            QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QDir(pdf.ruta()).filePath(impresas.front()), QStringLiteral("-")});
        ASSERT_TRUE(texto.waitForFinished(30000));
        ticket_ = QString::fromUtf8(texto.readAllStandardOutput()).split(u'\n');
    }
    // The ticket's first line holding `etiqueta`, its blanks folded; "" when none does.
    QString linea(const QString& etiqueta) const
    {
        const QStringList l = ticket_.filter(etiqueta);
        return l.isEmpty() ? QString() : l.first().simplified();
    }

    TempDir pdf;
    QStringList ticket_;
    frmMov_CobrosCon* con_ = nullptr;
    frmMov_CobrosData* cobro_ = nullptr;
};

TEST_F(DemoCobroFactura, UnPedidoCobradoSaleImpresoEnSuFormaYDejaLaLista)
{
    SerieDeLaCaja(QStringLiteral("FM11"));
    EscribirArchivo(Sesion.ArchivoIni, "[FM11]\nPRNFACTURAS=PDF\n");

    ASSERT_NO_FATAL_FAILURE(PagarPedido1002());
    frmMov_CobrosCon* con = con_;
    cobro_->cFacturar->click();
    procesar();

    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr) << "the form closes the collection screen";
    const QStringList impresas =
        QDir(pdf.ruta()).entryList({QStringLiteral("Factura FM11-2*.pdf")}, QDir::Files);
    ASSERT_EQ(impresas.size(), 1) << QDir(pdf.ruta()).entryList().join(" ").toStdString();
    const PaginasPdf paginas = LeerPaginasPdf(QDir(pdf.ruta()).filePath(impresas.front()));
    ASSERT_EQ(paginas.medidas.size(), 1);
    EXPECT_EQ(paginas.medidas[0], QSizeF(576, 792)) << "8 by 11 inches, the series' length";
    const QByteArray guardar = qgetenv("TRAMONTA_PDF_COBRO");
    if (!guardar.isEmpty())
        QFile::copy(QDir(pdf.ruta()).filePath(impresas.front()), QString::fromLocal8Bit(guardar));

    EXPECT_TRUE(con->isEnabled());
    EXPECT_TRUE(con->tRefresh->isActive());
    EXPECT_EQ(fila(con->lvData, "PCA", "1002"), -1) << "the invoiced order has left the list";
}

// The demo's dollar order PCA-1004 paid by card and invoiced into a lempira form: every amount under
// the dollar's sign and the words under its name, as the currency catalogue has them; nothing under
// the lempira's.
TEST_F(DemoCobroFactura, UnPedidoEnDolaresSaleEnSuFormaBajoElSignoYElNombreDelDolar)
{
    SerieDeLaCaja(QStringLiteral("FM11"));
    EscribirArchivo(Sesion.ArchivoIni, "[FM11]\nPRNFACTURAS=PDF\n");
    cobro_ = AbrirPedido(con_, "PCA", "1004");
    ASSERT_NE(cobro_, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    ASSERT_EQ(con_->lvData->Texto(fila(con_->lvData, "PCA", "1004"), 4), "USD");
    ASSERT_NO_FATAL_FAILURE(PagarConTarjeta());
    ASSERT_EQ(cobro_->Saldo->Caption(), "0.00") << cajas.Informaciones().join(" | ").toStdString();
    const Decimal total = *Decimal::leer(QString(cobro_->Valor->Caption()).remove(u','));
    cobro_->cFacturar->click();
    procesar();
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr)
        << cajas.Informaciones().join(" | ").toStdString();

    const QStringList impresas =
        QDir(pdf.ruta()).entryList({QStringLiteral("Factura FM11-2*.pdf")}, QDir::Files);
    ASSERT_EQ(impresas.size(), 1) << QDir(pdf.ruta()).entryList().join(" ").toStdString();
    const TextoPdf t = LeerTextoPdf(QDir(pdf.ruta()).filePath(impresas.front()));
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    QStringList palabras;
    for (const PalabraPdf& w : t.palabras)
        palabras << w.texto;
    const QString pagina = palabras.join(u' ');
    for (const char* local : {"Lps.", "LEMPIRAS"})
        EXPECT_FALSE(palabras.contains(QString::fromLatin1(local))) << pagina.toStdString();
    // One line: its price and amount, then subtotal, tax and total.
    EXPECT_EQ(palabras.count(QStringLiteral("US$")), 5) << pagina.toStdString();
    EXPECT_TRUE(palabras.contains(FormatoImporte(total))) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains(MontoEnLetras(total) + QStringLiteral(" DOLARES AMERICANOS")))
        << pagina.toStdString();
}

// Sets what the server holds of order PCA-`numero` with `sentencia` (its @n), as sales would.
void CambiarPedido(const char* sentencia, const QString& numero)
{
    ASSERT_TRUE(AbrirConexion());
    CierreConexion cierre;
    Conexion.Ejecutar(Comando::Sentencia(QString::fromLatin1(sentencia)).Param("@n", numero.toLongLong()));
}

// The words of the one form printed under `patron` in `carpeta`, in reading order.
QStringList PalabrasDeLaForma(const QString& carpeta, const QString& patron)
{
    const QStringList impresas = QDir(carpeta).entryList({patron}, QDir::Files);
    EXPECT_EQ(impresas.size(), 1) << QDir(carpeta).entryList().join(" ").toStdString();
    if (impresas.size() != 1)
        return {};
    const TextoPdf t = LeerTextoPdf(QDir(carpeta).filePath(impresas.front()));
    EXPECT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    QStringList palabras;
    for (const PalabraPdf& w : t.palabras)
        palabras << w.texto;
    return palabras;
}

// Dollar orders that reached register 1 after its list was read, each opened by its number (F1) and
// paid by card, invoiced into each form that names a currency: every form prints the dollar's sign
// and name, as the currency catalogue has them, and nothing of its own currency.
TEST_F(DemoCobroFactura, UnPedidoEnDolaresQueLaListaNoMuestraSaleEnDolaresEnCadaForma)
{
    const struct {
        const char* serie;
        const char* pedido; // a dollar order of register 1
        QStringList locales;
    } casos[] = {
        {"FM11", "1004", {"Lps.", "LEMPIRAS"}}, {"FM19", "1008", {"C$.", "CORDOVAS"}},
        {"FM35", "1016", {"Lps.", "LEMPIRAS"}}, {"FM37", "1020", {"L.", "LEMPIRAS"}},
        {"FM38", "1028", {"L.", "LEMPIRAS"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.serie);
        const QString serie = QString::fromLatin1(c.serie);
        const QString numero = QString::fromLatin1(c.pedido);
        SerieDeLaCaja(serie);
        EscribirArchivo(Sesion.ArchivoIni, QStringLiteral("[%1]\nPRNFACTURAS=PDF\n").arg(serie).toUtf8());
        // The list is read before the order reaches the register.
        ASSERT_NO_FATAL_FAILURE(CambiarPedido(
            "UPDATE Pedidos SET Estado = 'VENTAS' WHERE Serie = 'PCA' AND Numero = @n", numero));
        Pantallas::descargarTodas();
        procesar();
        con_ = Pantallas::de<frmMov_CobrosCon>();
        con_->Tag = QStringLiteral("1");
        con_->Mostrar();
        procesar();
        ASSERT_GT(con_->lvData->Cantidad(), 0);
        ASSERT_EQ(fila(con_->lvData, "PCA", c.pedido), -1);
        ASSERT_NO_FATAL_FAILURE(
            CambiarPedido("UPDATE Pedidos SET Estado = 'CAJA' WHERE Serie = 'PCA' AND Numero = @n", numero));
        con_->lvData->setFocus();
        QTest::keyClick(con_->lvData, Qt::Key_F1);
        procesar();
        auto* scan = Pantallas::cargada<frmMov_CobrosScan>();
        ASSERT_NE(scan, nullptr);
        scan->Numero->setFocus();
        QTest::keyClicks(scan->Numero, numero);
        QTest::keyClick(scan->Numero, Qt::Key_Return);
        procesar();
        cobro_ = Pantallas::cargada<frmMov_CobrosData>();
        ASSERT_NE(cobro_, nullptr) << cajas.Informaciones().join(" | ").toStdString();
        ASSERT_EQ(cobro_->Numero->Caption(), numero);
        ASSERT_EQ(fila(con_->lvData, "PCA", c.pedido), -1) << "the list has not shown it";
        ASSERT_NO_FATAL_FAILURE(PagarConTarjeta());
        ASSERT_EQ(cobro_->Saldo->Caption(), "0.00") << cajas.Informaciones().join(" | ").toStdString();
        const Decimal total = *Decimal::leer(QString(cobro_->Valor->Caption()).remove(u','));
        cobro_->cFacturar->click();
        procesar();
        EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();

        const QStringList palabras =
            PalabrasDeLaForma(pdf.ruta(), QStringLiteral("Factura %1-*.pdf").arg(serie));
        const QString pagina = palabras.join(u' ');
        for (const QString& local : c.locales)
            EXPECT_FALSE(palabras.contains(local)) << pagina.toStdString();
        EXPECT_GE(palabras.count(QStringLiteral("US$")), 2) << pagina.toStdString();
        EXPECT_TRUE(pagina.contains(MontoEnLetras(total) + QStringLiteral(" DOLARES AMERICANOS")))
            << pagina.toStdString();
    }
}

// The list still shows PCA-1004 in dollars when sales have turned the order into quetzales: the
// invoice the server makes of it is in quetzales, the installation's own currency, and its form
// prints as it always has, with no dollar sign or name.
TEST_F(DemoCobroFactura, UnaFacturaEnQuetzalesCuyaFilaDiceDolaresNoSaleEnDolares)
{
    SerieDeLaCaja(QStringLiteral("FM11"));
    EscribirArchivo(Sesion.ArchivoIni, "[FM11]\nPRNFACTURAS=PDF\n");
    con_ = Pantallas::de<frmMov_CobrosCon>();
    con_->Tag = QStringLiteral("1");
    con_->Mostrar();
    procesar();
    ASSERT_EQ(con_->lvData->Texto(fila(con_->lvData, "PCA", "1004"), 4), "USD");
    ASSERT_NO_FATAL_FAILURE(
        CambiarPedido("UPDATE Pedidos SET IdMoneda = 'GTQ' WHERE Serie = 'PCA' AND Numero = @n", "1004"));
    cobro_ = AbrirPedido(con_, "PCA", "1004");
    ASSERT_NE(cobro_, nullptr) << cajas.Informaciones().join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(PagarConTarjeta());
    ASSERT_EQ(cobro_->Saldo->Caption(), "0.00") << cajas.Informaciones().join(" | ").toStdString();
    const Decimal total = *Decimal::leer(QString(cobro_->Valor->Caption()).remove(u','));
    cobro_->cFacturar->click();
    procesar();

    const QStringList palabras = PalabrasDeLaForma(pdf.ruta(), QStringLiteral("Factura FM11-*.pdf"));
    const QString pagina = palabras.join(u' ');
    ASSERT_FALSE(palabras.isEmpty());
    EXPECT_FALSE(pagina.contains(QStringLiteral("US$"))) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains(QStringLiteral("DOLARES"))) << pagina.toStdString();
    EXPECT_TRUE(palabras.contains(QStringLiteral("Lps."))) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains(MontoEnLetras(total) + QStringLiteral(" LEMPIRAS"))) << pagina.toStdString();
}

// A register invoicing into the ticket series: the invoice is registered (the demo has no
// registration service, so nothing answers and no message is shown), its receipt ticket comes out
// of the PDF printer with the invoice's own series and number, and the screen closes.
TEST_F(DemoCobroFactura, UnPedidoCobradoEnLaSerieTicketSaleEnSuTicket)
{
    SerieDeLaCaja(QStringLiteral("FTK"));
    EscribirArchivo(Sesion.ArchivoIni, "[POS]\nPRNFACTURAS=PDF\n");
    TempDir log;
    FijarCarpetaLog(log.ruta());
    SYSDATA.eServicio = QString(); // as the demo company has it

    ASSERT_NO_FATAL_FAILURE(PagarPedido1002());
    frmMov_CobrosCon* con = con_;
    cobro_->cFacturar->click();
    procesar();
    FijarCarpetaLog({});

    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr);
    const QStringList impresas =
        QDir(pdf.ruta()).entryList({QStringLiteral("Factura FTK-2*.pdf")}, QDir::Files);
    ASSERT_EQ(impresas.size(), 1) << QDir(pdf.ruta()).entryList().join(" ").toStdString();
    const QByteArray guardar = qgetenv("TRAMONTA_PDF_COBRO_TICKET");
    if (!guardar.isEmpty())
        QFile::copy(QDir(pdf.ruta()).filePath(impresas.front()), QString::fromLocal8Bit(guardar));
    EXPECT_EQ(fila(con->lvData, "PCA", "1002"), -1) << "the invoiced order has left the list";

    ASSERT_TRUE(AbrirConexion());
    CierreConexion cierre;
    Recordset r = Conexion.Ejecutar(
        Comando::Sentencia("SELECT Cae, Usuario FROM FacturasRegistro WHERE Serie = 'FTK' AND Numero = 2"));
    ASSERT_EQ(r.Filas(), 1) << "the (empty) answer is stored";
    EXPECT_EQ(r["Cae"].aTexto(), "N/A");
}

// The dollar order PCA-1004 paid with Q 4,400.00 at 7.70 and invoiced into the FEL ticket series:
// its ticket says the order's dollars under the dollar sign, what was paid converted to dollars and
// the change, never a quetzal sign.
TEST_F(DemoCobroFactura, UnPedidoEnDolaresSaleEnSuTicketEnDolares)
{
    // Rows without their currency (the strict stand-in) print the ticket's own "Q.".
    const QString signo = SuiteEstricta() ? QStringLiteral("Q.") : QStringLiteral("US$");
    SerieDeLaCaja(QStringLiteral("FELT"));
    EscribirArchivo(Sesion.ArchivoIni, "[POS]\nPRNFACTURAS=PDF\n");
    CertificarComoElCertificador();

    ASSERT_NO_FATAL_FAILURE(PagarPedido("1004", "4400"));
    cobro_->cFacturar->click();
    procesar();
    FijarCertificarFEL({});

    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(LeerTicket(QStringLiteral("Factura FELT-*.pdf")));
    // 4,400.00 / 7.70 = 571.43; the order is 565.78 dollars.
    EXPECT_EQ(linea(QStringLiteral("Total :")), QStringLiteral("Total : %1 565.78").arg(signo));
    EXPECT_EQ(linea(QStringLiteral("Pago ")), QStringLiteral("Pago : %1 571.43").arg(signo));
    EXPECT_EQ(linea(QStringLiteral("Cambio")), QStringLiteral("Cambio: %1 5.65").arg(signo));
    EXPECT_TRUE(
        ticket_.filter(signo == QLatin1String("Q.") ? QStringLiteral("US$") : QStringLiteral("Q.")).isEmpty())
        << ticket_.join(u'\n').toStdString();
}

// Dos cajas abrieron PCA-1002 (Q 290.64) y recibieron Q 300.00 cada una; esta aplicó primero. El
// pago de la otra, calculado sobre el saldo que leyó antes, lo rechaza el servidor, y el ticket de
// esta dice lo recibido y el cambio de lo que aún se debía: Q 9.36, nunca el pago de la otra caja.
TEST_F(DemoCobroFactura, DosCajasCobranUnPedidoYElTicketDaElCambioDeLoQueSeDebia)
{
    SerieDeLaCaja(QStringLiteral("FELT"));
    EscribirArchivo(Sesion.ArchivoIni, "[POS]\nPRNFACTURAS=PDF\n");
    CertificarComoElCertificador();

    ASSERT_NO_FATAL_FAILURE(PagarPedido1002());
    QString rechazo;
    try {
        OpcionesApertura op;
        op.cadena = Sesion.CadenaConexion;
        op.equipo = EquipoOtraCaja;
        auto otraCaja = AbrirComoElPrograma(op);
        otraCaja->Ejecutar(PagoDe1002EnOtraCaja());
    } catch (const ErrorBaseDatos& e) {
        rechazo = e.mensaje();
    }
    EXPECT_TRUE(rechazo.contains("ya esta pagado")) << rechazo.toStdString();
    cobro_->cFacturar->click();
    procesar();
    FijarCertificarFEL({});

    EXPECT_TRUE(cajas.Informaciones().isEmpty()) << cajas.Informaciones().join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(LeerTicket(QStringLiteral("Factura FELT-*.pdf")));
    const Decimal recibido = D("300.00"), debido = D("290.64");
    EXPECT_EQ(linea(QStringLiteral("Total :")), QStringLiteral("Total : Q. ") + debido.qtexto());
    EXPECT_EQ(linea(QStringLiteral("Pago ")), QStringLiteral("Pago : Q. ") + recibido.qtexto());
    EXPECT_EQ(linea(QStringLiteral("Cambio")), QStringLiteral("Cambio: Q. ") + (recibido - debido).qtexto());
}

// The calls of a cash collection up to its invoice, on every series: the pending-orders screen hands
// the order over; the collection screen's totals; the cash screen's currencies, the order's rate and
// the cash payments; the collection currency's denominations, which bound the change; what the
// order owes read again right before the payment, on its session (another till may have paid it);
// the payment, then the balance it changed (paid, so the screen closes and the
// collection screen shows what it just read); the totals read again when FACTURAR is pressed
// (another till may have re-priced or paid the order since); the invoice made.
QStringList LlamadasDelCobroEnEfectivo()
{
    return {
        QStringLiteral("qorGetCajas 07"),     QStringLiteral("qorGetCajas 42"),
        QStringLiteral("qorGetPedidosPos B"), QStringLiteral("qorGetMonedas 08"),
        QStringLiteral("qorGetTasas 01"),     QStringLiteral("qorGetFacturas H"),
        QStringLiteral("qorGetMonedas C"),    QStringLiteral("qorGetPedidosPos B"),
        QStringLiteral("qorSetCajas 07"),     QStringLiteral("qorGetPedidosPos B"),
        QStringLiteral("qorGetPedidosPos B"), QStringLiteral("qorValidaCobroCaja"),
        QStringLiteral("qorSetPedidos K"),    QStringLiteral("qorGetFacturas A"),
    };
}

// One form collection from the opened order to the printed invoice, counted on the connection. The
// order's rate holds for the collection; the cash screen starts from the totals the collection screen
// shows, reads them again once after the payment, and closes on the paid balance without reading the
// payments it would no longer show.
TEST_F(DemoCobroFactura, UnCobroEnFormaHaceSoloLasLlamadasQueNecesita)
{
    SerieDeLaCaja(QStringLiteral("FM11"));
    EscribirArchivo(Sesion.ArchivoIni, "[FM11]\nPRNFACTURAS=PDF\n");
    LlamadasEnviadas llamadas;
    ASSERT_NO_FATAL_FAILURE(PagarPedido1002());
    cobro_->cFacturar->click();
    procesar();
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr)
        << cajas.Informaciones().join(" | ").toStdString();

    // Then the invoice's form, after the invoice's currency and the base currency, which tells that
    // the invoice's currency is the form's own.
    const QStringList necesarias =
        LlamadasDelCobroEnEfectivo() +
        QStringList{QStringLiteral("qorGetFacturas 09"), QStringLiteral("qorGetMonedas 03"),
                    QStringLiteral("qorGetFacturas D"), QStringLiteral("qorGetCajas 07")};
    EXPECT_EQ(llamadas.Enviadas().join(QLatin1Char('\n')).toStdString(),
              necesarias.join(QLatin1Char('\n')).toStdString());
}

// The card road of a form collection, counted on the connection: an order taken as a card order
// (PCA-1001) is paid with its authorisation; one the customer ordered for cash (PCA-1002) is first
// re-priced, and only then is its balance read again.
TEST_F(DemoCobroFactura, UnCobroConTarjetaHaceSoloLasLlamadasQueNecesita)
{
    SerieDeLaCaja(QStringLiteral("FM11"));
    EscribirArchivo(Sesion.ArchivoIni, "[FM11]\nPRNFACTURAS=PDF\n");
    const QStringList antes = {
        QStringLiteral("qorGetCajas 07"),
        QStringLiteral("qorGetCajas 42"),
        QStringLiteral("qorGetPedidosPos B"),
    };
    const QStringList despues = {
        // The card screen: the card payments taken.
        QStringLiteral("qorGetPedidosPos E"),
        // What the order owes read again, the payment on the same session, then the balance it
        // changed: paid, so the screen closes.
        QStringLiteral("qorGetPedidosPos B"),
        QStringLiteral("qorSetCajas 13"),
        QStringLiteral("qorGetPedidosPos B"),
        // The totals read again when FACTURAR is pressed.
        QStringLiteral("qorGetPedidosPos B"),
        QStringLiteral("qorValidaCobroCaja"),
        QStringLiteral("qorSetPedidos K"),
        QStringLiteral("qorGetFacturas A"),
        // The invoice's currency and the base currency: the invoice's is the form's own.
        QStringLiteral("qorGetFacturas 09"),
        QStringLiteral("qorGetMonedas 03"),
        QStringLiteral("qorGetFacturas D"),
        QStringLiteral("qorGetCajas 07"),
    };
    const struct {
        const char* pedido;
        QStringList necesarias;
    } casos[] = {
        {"1001", antes + despues},
        // The surcharge changes the order's totals on the server: what it owes is read again on the
        // session the re-price goes on (another till may have paid it while the question was up).
        {"1002", antes +
                     QStringList{QStringLiteral("qorGetPedidosPos B"), QStringLiteral("qorSetPedidosPos D"),
                                 QStringLiteral("qorGetPedidosPos B")} +
                     despues},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pedido);
        LlamadasEnviadas llamadas;
        cobro_ = AbrirPedido(con_, "PCA", c.pedido);
        ASSERT_NE(cobro_, nullptr) << cajas.Informaciones().join(" | ").toStdString();
        ASSERT_NO_FATAL_FAILURE(PagarConTarjeta());
        ASSERT_EQ(Pantallas::cargada<frmMov_CobrosTC>(), nullptr)
            << cajas.Informaciones().join(" | ").toStdString();
        ASSERT_EQ(cobro_->Saldo->Caption(), "0.00");
        cobro_->cFacturar->click();
        procesar();
        ASSERT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr)
            << cajas.Informaciones().join(" | ").toStdString();
        EXPECT_EQ(llamadas.Enviadas().join(QLatin1Char('\n')).toStdString(),
                  c.necesarias.join(QLatin1Char('\n')).toStdString());
        Pantallas::descargarTodas();
        procesar();
    }
}

// A ticket collection counted on the connection: the invoice is registered and its receipt ticket
// printed, and the server's time, which the registration document and the ticket both carry, is read
// once.
TEST_F(DemoCobroFactura, UnCobroEnTicketLeeLaHoraDelServidorUnaVez)
{
    SerieDeLaCaja(QStringLiteral("FTK"));
    EscribirArchivo(Sesion.ArchivoIni, "[POS]\nPRNFACTURAS=PDF\n");
    TempDir log;
    FijarCarpetaLog(log.ruta());
    SYSDATA.eServicio = QString();
    LlamadasEnviadas llamadas;
    ASSERT_NO_FATAL_FAILURE(PagarPedido1002());
    cobro_->cFacturar->click();
    procesar();
    FijarCarpetaLog({});
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr)
        << cajas.Informaciones().join(" | ").toStdString();

    // The cash road as a form collection makes it, then the ticket's own output.
    const QStringList necesarias =
        LlamadasDelCobroEnEfectivo() +
        QStringList{
            // The invoice's data, the server's time, the registration's answer stored.
            QStringLiteral("qorGetFacturas 09"),
            QStringLiteral("SELECT GETDATE() AS FECHA"),
            QStringLiteral("qorSetFacturas 01"),
            QStringLiteral("qorGetCajas 07"),
        };
    EXPECT_EQ(llamadas.Enviadas().join(QLatin1Char('\n')).toStdString(),
              necesarias.join(QLatin1Char('\n')).toStdString());
}

// A FEL ticket collection counted on the connection: the ticket prints the server's time twice and
// reads it once.
TEST_F(DemoCobroFactura, UnCobroEnTicketFelLeeLaHoraDelServidorUnaVez)
{
    SerieDeLaCaja(QStringLiteral("FELT"));
    EscribirArchivo(Sesion.ArchivoIni, "[POS]\nPRNFACTURAS=PDF\n");
    CertificarComoElCertificador();
    LlamadasEnviadas llamadas;
    ASSERT_NO_FATAL_FAILURE(PagarPedido("1004", "4400"));
    cobro_->cFacturar->click();
    procesar();
    FijarCertificarFEL({});
    ASSERT_EQ(Pantallas::cargada<frmMov_CobrosData>(), nullptr)
        << cajas.Informaciones().join(" | ").toStdString();

    const QStringList necesarias =
        LlamadasDelCobroEnEfectivo() +
        QStringList{
            // The certification, here the certifier's stand-in storing its answer.
            QStringLiteral("qorGetFacturas2 01"),
            QStringLiteral("INSERT INTO FacturasFEL VALUES (@s, @n, '5B0C2D4E', 1618033988, "
                           "'5B0C2D4E-1A2B-4C3D-8E9F-0A1B2C3D4E5F', '2024-08-05 12:01:00', NULL)"),
            // The ticket: its data and the server's time.
            QStringLiteral("qorGetEDocumento 01"),
            QStringLiteral("SELECT GETDATE() AS FECHA"),
            QStringLiteral("qorGetCajas 07"),
        };
    EXPECT_EQ(llamadas.Enviadas().join(QLatin1Char('\n')).toStdString(),
              necesarias.join(QLatin1Char('\n')).toStdString());
}

} // namespace
} // namespace tramonta::pruebas
