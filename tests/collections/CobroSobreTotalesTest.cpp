// The collection screen's writes that change an order's money rest on the totals the server holds
// when they go out: F12 re-prices only an order that still owes and whose totals are those shown,
// FACTURAR invoices only on the totals shown, and an invoicing whose answer was lost is read back
// (the invoice found goes to the output step once) before anything is sent again. Scripted answers
// written from the calls' columns.
#include "CobroPruebas.h"
#include "collections/frmMov_CobrosTC.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class CobroSobreTotales : public PruebaCobro
{
protected:
    // The collection screen on PCA-1002 as first read (`valor`, `cobrado`, payment type `tipo`); the
    // answers after it are `luego` (the totals read again), which stay.
    frmMov_CobrosData* abrir(const char* valor, const char* cobrado, long long tipo,
                             std::optional<Recordset> luego = std::nullopt)
    {
        pendientes();
        db.Responder(
            "qorGetPedidosPos", "B",
            Encabezado(valor, cobrado, tipo, tipo == 6 ? "Tarjeta de credito/debito" : "Contado efectivo"));
        if (luego)
            db.Responder("qorGetPedidosPos", "B", *luego);
        return abrirCobro();
    }

    // A case of a table starts with no screen, box or answer of the one before.
    void empezarCaso()
    {
        Pantallas::descargarTodas();
        procesar();
        cajas.Olvidar();
        db.Olvidar();
    }
    // One box was shown, saying the order's totals changed while it was collected, and ending with
    // `fin`.
    void dijoTotalesCambiados(const char* fin)
    {
        ASSERT_EQ(cajas.Informaciones().size(), 1);
        EXPECT_TRUE(
            cajas.Informaciones()[0].contains("Los totales del pedido PCA-1002 cambiaron mientras cobraba"))
            << cajas.Informaciones()[0].toStdString();
        EXPECT_TRUE(cajas.Informaciones()[0].endsWith(QString::fromUtf8(fin)))
            << cajas.Informaciones()[0].toStdString();
    }

    // What an invoicing needs once the totals are as shown: the checks pass and "K" answers FEL-77.
    void facturacionAceptada()
    {
        db.Responder("qorValidaCobroCaja", ScriptedDb::Error(""));
        db.Responder("qorSetPedidos", "K",
                     ScriptedDb::Filas({"Error", "ErrDesc", "Serie", "Numero"},
                                       {{Valor(0), Valor(""), Valor("FEL"), Valor(77LL)}}));
    }

    // The register's invoices of these days (qorRepCajaCobros "02"), each with the order its print
    // data names (qorGetFacturas "09").
    void facturasDeLaCaja(const std::vector<std::pair<long long, long long>>& facturaYPedido)
    {
        std::vector<Recordset::Fila> filas;
        for (const auto& [factura, pedido] : facturaYPedido) {
            filas.push_back({Valor("FEL"), Valor(factura)});
            db.ResponderSi("qorGetFacturas", "09", "@Numero", QString::number(factura),
                           ScriptedDb::Filas({"SERIE_PED", "NUMERO_PED", "TOTAL"},
                                             {{Valor("PCA"), Valor(pedido), Valor(D("290.64"))}}));
        }
        db.Responder("qorRepCajaCobros", "02", ScriptedDb::Filas({"SERIE", "NUMERO"}, std::move(filas)));
    }
};

// F12 on an order that owes nothing asks nothing and sends no re-price, whether the screen showed it
// paid or another till paid it after the screen read it; the cashier is told why, with the server's
// words on where it was collected when it gives them.
TEST_F(CobroSobreTotales, F12OnAnOrderThatOwesNothingNeitherAsksNorReprices)
{
    struct Caso {
        const char* nombre;
        const char* cobradoVisto; // as first read
        const char* motivo;       // qorValidaCobroCaja's Error
        bool pregunta;            // the question is asked (the screen showed a balance)
        const char* donde;        // said after why, when not empty
    };
    const Caso casos[] = {
        {"paid here", "300", "", false, ""},
        {"paid at another till", "0", "El pedido PCA-1002 se cobro en el equipo CAJA2", true,
         "El pedido PCA-1002 se cobro en el equipo CAJA2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        empezarCaso();
        if (*c.motivo)
            db.Responder("qorValidaCobroCaja", ScriptedDb::Error(c.motivo));
        auto* cobro = abrir("290.64", c.cobradoVisto, 1, Encabezado("290.64", "300"));
        if (c.pregunta)
            cajas.ResponderSi();
        QTest::keyClick(cobro->cFacturar, Qt::Key_F12);
        procesar();
        EXPECT_EQ(cuantas("qorSetPedidosPos"), 0) << "no re-price";
        EXPECT_EQ(Pantallas::cargada<frmMov_CobrosTC>(), nullptr);
        const QStringList dichas = cajas.Informaciones();
        ASSERT_EQ(dichas.size(), 1) << dichas.join(" | ").toStdString();
        EXPECT_TRUE(
            dichas[0].contains("El pedido PCA-1002 ya esta pagado (valor 290.64, cobrado 300.00, saldo "
                               "0.00): no se cambia a pago con tarjeta ni se ajusta su precio."))
            << dichas[0].toStdString();
        EXPECT_EQ(dichas[0].contains(c.donde), true) << dichas[0].toStdString();
        if (!*c.donde) {
            EXPECT_EQ(cuantas("qorValidaCobroCaja"), 0) << "paid as shown: nothing to ask the server";
        }
        EXPECT_EQ(cobro->Cobrado->Caption(), "300.00") << "the totals the server holds";
        EXPECT_EQ(cobro->Saldo->Caption(), "0.00");
        EXPECT_EQ(cobro->Cambio->Caption(), "9.36");
        EXPECT_EQ(cobro->fPago->Tag, "1");
        EXPECT_TRUE(cobro->isEnabled());
    }
}

// F12 answered Yes on totals that changed since they were shown (a re-price or a part payment at
// another till) shows the fresh totals and sends nothing; the totals shown and still owing keep the
// question and the re-price.
TEST_F(CobroSobreTotales, F12RepricesOnlyTheTotalsShownThatStillOwe)
{
    struct Caso {
        const char* nombre;
        Recordset luego;
        int repricings;
        const char* valor;
        const char* cobrado;
    };
    const Caso casos[] = {
        {"unchanged, unpaid", Encabezado("290.64", "0"), 1, nullptr, nullptr},
        {"unchanged, part paid", Encabezado("290.64", "100"), 1, nullptr, nullptr},
        {"re-priced elsewhere", Encabezado("305.17", "0", 6, "Tarjeta de credito/debito"), 0, "305.17",
         "0.00"},
        {"part paid elsewhere", Encabezado("290.64", "100"), 0, "290.64", "100.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        empezarCaso();
        const bool parte = QString::fromLatin1(c.nombre) == QLatin1String("unchanged, part paid");
        auto* cobro = abrir("290.64", parte ? "100" : "0", 1, c.luego);
        cajas.ResponderSi();
        QTest::keyClick(cobro->cFacturar, Qt::Key_F12);
        procesar();
        EXPECT_EQ(cuantas("qorSetPedidosPos"), c.repricings);
        ASSERT_GE(cajas.Mostradas().size(), 1u);
        EXPECT_EQ(cajas.Mostradas()[0].titulo, "Continuar?") << "the question comes first";
        if (c.repricings) {
            EXPECT_EQ(cajas.Mostradas().size(), 1u);
            EXPECT_NE(Pantallas::cargada<frmMov_CobrosTC>(), nullptr);
            continue;
        }
        EXPECT_EQ(Pantallas::cargada<frmMov_CobrosTC>(), nullptr);
        ASSERT_NO_FATAL_FAILURE(dijoTotalesCambiados("No se cambio su tipo de pago ni su precio."));
        EXPECT_EQ(cobro->Valor->Caption(), c.valor);
        EXPECT_EQ(cobro->Cobrado->Caption(), c.cobrado);
    }
}

// FACTURAR on totals that changed since they were shown (another till's re-price, or its payment
// cleared) shows the fresh ones and sends neither the check nor the invoice; the button stays for
// the next press, which invoices on what is now shown.
TEST_F(CobroSobreTotales, FacturarOnTotalsChangedSinceShownSendsNothingAndShowsTheFreshOnes)
{
    struct Caso {
        const char* nombre;
        Recordset luego;
        const char* valor;
        const char* cobrado;
        const char* saldo;
    };
    const Caso casos[] = {
        {"re-priced for the card", Encabezado("305.17", "300", 6, "Tarjeta de credito/debito"), "305.17",
         "300.00", "5.17"},
        {"payment cleared", Encabezado("290.64", "0"), "290.64", "0.00", "290.64"},
        {"paid more", Encabezado("290.64", "350"), "290.64", "350.00", "0.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        empezarCaso();
        facturacionAceptada();
        auto* cobro = abrir("290.64", "300", 1, c.luego);
        ASSERT_EQ(cobro->Saldo->Caption(), "0.00");
        cobro->cFacturar->click();
        procesar();
        EXPECT_EQ(cuantas("qorValidaCobroCaja"), 0);
        EXPECT_EQ(cuantas("qorSetPedidos"), 0);
        EXPECT_TRUE(facturas.isEmpty());
        ASSERT_NO_FATAL_FAILURE(dijoTotalesCambiados("No se facturo."));
        EXPECT_EQ(cobro->Valor->Caption(), c.valor);
        EXPECT_EQ(cobro->Cobrado->Caption(), c.cobrado);
        EXPECT_EQ(cobro->Saldo->Caption(), c.saldo);
        EXPECT_TRUE(cobro->cFacturar->isEnabled());
    }
    // The last case is paid: the next press invoices on the totals now shown.
    auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
    cobro->cFacturar->click();
    procesar();
    EXPECT_EQ(cuantas("qorSetPedidos"), 1);
    EXPECT_EQ(facturas, QStringList{"FEL-77"});
}

// F9 on totals that changed since they were shown (another till's payment) clears nothing and shows
// what the server holds; on the totals shown it clears them as before.
TEST_F(CobroSobreTotales, F9ClearsOnlyThePaymentsShown)
{
    auto* cobro = abrir("290.64", "0", 1, Encabezado("290.64", "300"));
    QTest::keyClick(cobro->cFacturar, Qt::Key_F9);
    procesar();
    EXPECT_EQ(cuantas("qorSetCajas", "03"), 0);
    EXPECT_EQ(cobro->Cobrado->Caption(), "300.00");
    EXPECT_EQ(cobro->Saldo->Caption(), "0.00");
    ASSERT_NO_FATAL_FAILURE(dijoTotalesCambiados("No se limpiaron sus pagos."));

    cajas.Olvidar();
    db.Responder("qorGetPedidosPos", "B", Encabezado("290.64", "300"));
    db.Responder("qorGetPedidosPos", "B", Encabezado("290.64", "0"));
    QTest::keyClick(cobro->cFacturar, Qt::Key_F9);
    procesar();
    EXPECT_EQ(cuantas("qorSetCajas", "03"), 1);
    EXPECT_EQ(cobro->Saldo->Caption(), "290.64");
    EXPECT_TRUE(cajas.Mostradas().empty());
}

// The link is lost once "K" has gone out. The screen reads back whether the order was invoiced: an
// invoice of it among the register's goes to the output step once; an order the server would still
// invoice was not, and FACTURAR may send it again; otherwise the cashier is told the order waits on
// this screen, whose FACTURAR reads it back again and sends nothing.
TEST_F(CobroSobreTotales, AnInvoicingWhoseAnswerIsLostIsReadBackAndNeverSentTwice)
{
    struct Caso {
        const char* nombre;
        const char* motivo; // qorValidaCobroCaja's Error once the answer was lost
        std::vector<std::pair<long long, long long>> facturasDeLaCaja;
        QStringList salida;
        const char* dicho; // the box after the lost link
        bool facturarHabilitado;
    };
    const Caso casos[] = {
        {"invoiced",
         "El pedido PCA-1002 no esta pendiente de cobro",
         {{75, 1001}, {77, 1002}, {78, 1003}},
         {"FEL-77"},
         "quedo facturado como FEL-77 aunque la respuesta del servidor se perdio",
         false},
        {"not invoiced",
         "",
         {},
         {},
         "El pedido PCA-1002 no se facturo: puede facturarlo de nuevo con FACTURAR.",
         true},
        {"refused, no invoice found",
         "El pedido PCA-1002 no esta pendiente de cobro",
         {{75, 1001}},
         {},
         "No se sabe si el pedido PCA-1002 quedo facturado",
         true},
        // Last: the register's invoices cannot be read from here on.
        {"read back failed",
         "El pedido PCA-1002 no esta pendiente de cobro",
         {},
         {},
         "No se pudo comprobar si el pedido PCA-1002 quedo facturado",
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        empezarCaso();
        facturas.clear();
        db.Responder("qorValidaCobroCaja", ScriptedDb::Error(""));
        db.Responder("qorValidaCobroCaja", ScriptedDb::Error(c.motivo));
        db.FallarComando("qorSetPedidos", "K", "La conexión con el servidor se perdió");
        facturasDeLaCaja(c.facturasDeLaCaja);
        const bool sinLectura = QString::fromLatin1(c.nombre) == QLatin1String("read back failed");
        if (sinLectura)
            db.FallarComando("qorRepCajaCobros", "02", "La conexión con el servidor se perdió");
        auto* cobro = abrir("290.64", "300", 1);
        cobro->cFacturar->click();
        procesar();
        EXPECT_EQ(cuantas("qorSetPedidos"), 1);
        EXPECT_EQ(facturas, c.salida);
        const QStringList dichas = cajas.Informaciones();
        // A failed read back is told as it failed, then what it means.
        ASSERT_EQ(dichas.size(), sinLectura ? 3 : 2) << dichas.join(" | ").toStdString();
        EXPECT_TRUE(dichas[0].contains("se perdi")) << "the lost link is told";
        EXPECT_TRUE(dichas.back().contains(c.dicho)) << dichas.back().toStdString();
        EXPECT_EQ(cobro->cFacturar->isEnabled(), c.facturarHabilitado);
        if (QString::fromLatin1(c.nombre) == QLatin1String("invoiced")) {
            // The newest invoices are looked at first, and only until the order's is found.
            EXPECT_EQ(db.DescripcionesA("qorGetFacturas", "09").size(), 2)
                << db.DescripcionesA("qorGetFacturas", "09").join(" | ").toStdString();
            EXPECT_EQ(db.DescripcionesA("qorRepCajaCobros", "02").value(0).contains("@idcaja=Entero:1"), true)
                << db.DescripcionesA("qorRepCajaCobros", "02").value(0).toStdString();
        }
        if (sinLectura) {
            cobro->cFacturar->click();
            procesar();
            EXPECT_EQ(cuantas("qorSetPedidos"), 1) << "read back again, not sent again";
            EXPECT_EQ(cuantas("qorRepCajaCobros", "02"), 2);
        }
        if (QString::fromLatin1(c.nombre) == QLatin1String("refused, no invoice found")) {
            // FACTURAR reads back again; it never sends "K" again while the outcome is unknown.
            cobro->cFacturar->click();
            procesar();
            EXPECT_EQ(cuantas("qorSetPedidos"), 1);
            EXPECT_EQ(cuantas("qorValidaCobroCaja"), 3);
            EXPECT_TRUE(facturas.isEmpty());
            // Nor are the payments of an order that may be invoiced cleared, nor is it re-priced.
            QTest::keyClick(cobro->cFacturar, Qt::Key_F9);
            procesar();
            QTest::keyClick(cobro->cFacturar, Qt::Key_F12);
            procesar();
            EXPECT_EQ(cuantas("qorSetCajas"), 0);
            EXPECT_EQ(cuantas("qorSetPedidosPos"), 0);
            EXPECT_EQ(cuantas("qorValidaCobroCaja"), 5);
        }
    }
}

} // namespace
