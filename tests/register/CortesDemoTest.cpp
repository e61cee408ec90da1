// A cut and a deposit slip on the demo database, as a cashier and a supervisor make them: the
// cashier opens the cut of the open register from the menu and looks at its sales, collections and
// backing documents; enters a deposit slip and sends it for validation; the supervisor validates
// it; the cashier imports it into the cut, where it is listed as a deposit. TRAMONTA_CAPTURA=<folder>
// keeps a picture of each screen on the way. A period of 10,000 invoices shows each as stored.
#include "CajaEnDemo.h"
#include "Comun.h"
#include "catalogs/frmMov_CajasSel.h"
#include "platform/text/Formato.h"
#include "register/frmMov_BoletasCon.h"
#include "register/frmMov_BoletasData.h"
#include "register/frmMov_CortesCaja.h"
#include "shell/Rutinas.h"
#include "shell/frmMenu.h"
#include "suitedb/Ayudas.h"
#include "suitedb/SuiteDb.h"
#include "support/PuenteTds.h"
#include "support/TempDir.h"

namespace tramonta::pruebas
{
namespace
{

using B = frmMov_BoletasCon;
using Cortes = frmMov_CortesCaja;

Recordset consultar(const Comando& c)
{
    if (!AbrirConexion())
        throw ErrorBaseDatos(QStringLiteral("sin conexión"));
    CierreConexion cierre;
    return Conexion.Ejecutar(c);
}

class CortesDemo : public PruebaCajaDemo
{
protected:
    CortesDemo() : PruebaCajaDemo("cajero") {}

    void SetUp() override
    {
        PruebaCajaDemo::SetUp();
        opcion("XM02", AbridorDePantalla<frmMov_CajasSel>("XM02"));
        opcion("XM06", AbridorDePantalla<frmMov_BoletasCon>("XM06"));
        opcion("XM07", AbridorDePantalla<frmMov_BoletasCon>("XM07"));
        pantallaDeCaja("frmMov_CortesCaja", [] { return Pantallas::de<frmMov_CortesCaja>(); });
    }
    void captura(QWidget* w, const char* nombre)
    {
        const QString carpeta = qEnvironmentVariable("TRAMONTA_CAPTURA");
        if (carpeta.isEmpty())
            return;
        procesar();
        w->grab().save(carpeta + QStringLiteral("/") + QLatin1String(nombre) + QStringLiteral(".png"));
    }
    static int filaDe(Rejilla* g, int columna, const QString& texto)
    {
        for (int f = 1; f < g->Filas(); ++f)
            if (g->Texto(f, columna) == texto)
                return f;
        return -1;
    }
    // This workstation's register 1 holds, besides the demo's own quetzal invoices, 10,000 invoices made
    // a minute apart from the opening of its period on. The demo's invoices in another currency are
    // left out: the cut shows them at their collection's rate, which the dollar collections' own test
    // checks, and this test's truth is the stored amount.
    static void periodoDe10000Facturas()
    {
        consultar(Comando::Sentencia(QStringLiteral("DELETE FROM Facturas WHERE IdCaja = 1 AND "
                                                    "UPPER(COALESCE(IdMoneda, 'GTQ')) <> 'GTQ'")));
        consultar(Comando::Sentencia(QStringLiteral("UPDATE Cajas SET IdEquipo = @e WHERE IdCaja = 1"))
                      .Param(QStringLiteral("@e"), Valor(NombreDeEsteEquipo())));
        consultar(Comando::Sentencia(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago)
SELECT 'FBN', 700000 + i, 'FAC',
       datetime((SELECT FechaApertura FROM CajasAperturaCierre WHERE IdAperturaCierre = 1), '+' || i || ' minutes'),
       'PBN', 700000 + i, 1, 'cajero', NULL, printf('CLIENTE %d', i), 'GTQ',
       printf('%d.%02d', 25 + (i * 7919) % 24000, i % 100), '12', 1
FROM n)")));
    }
    static void teclear(CajaTexto* caja, const char* teclas)
    {
        caja->setFocus();
        QTest::keyClicks(caja, QString::fromLatin1(teclas));
        QTest::keyClick(caja, Qt::Key_Tab);
        procesar();
    }
};

TEST_F(CortesDemo, TheCashierCutsEntersASlipTheSupervisorValidatesItAndItIsImported)
{
    // The cut of the open register, through the selector.
    ASSERT_TRUE(AbrirOpcion("XM02"));
    procesar();
    auto* sel = Pantallas::cargada<frmMov_CajasSel>();
    ASSERT_NE(sel, nullptr);
    ASSERT_GE(sel->lvData->Cantidad(), 1);
    EXPECT_EQ(sel->lvData->Texto(0, 1), "CAJA PRINCIPAL");
    sel->lvData->setFocus();
    sel->ElegirCaja();
    procesar();
    auto* corte = Pantallas::cargada<Cortes>();
    ASSERT_NE(corte, nullptr);
    EXPECT_EQ(corte->Caption(), "Corte Caja -> CAJA PRINCIPAL");
    EXPECT_TRUE(cajas.Mostradas().empty());

    const int anulada = filaDe(corte->vsData, Cortes::Numero, "103");
    ASSERT_GT(anulada, 0);
    EXPECT_EQ(corte->vsData->Texto(anulada, Cortes::Estado), "Anulada");
    EXPECT_EQ(corte->vsData->Texto(filaDe(corte->vsData, Cortes::Numero, "101"), Cortes::Estado), "Activa");
    EXPECT_EQ(corte->Anulaciones->Caption(), "2,240.00");
    const Decimal sub = ValorNumerico(corte->subTotal->Caption());
    EXPECT_EQ(ValorNumerico(corte->Total->Caption()), sub - D("2240"));
    corte->resize(1100, 560);
    captura(corte, "corte-ventas");

    corte->SSTab1->setCurrentIndex(1);
    procesar();
    const int total = corte->vsCobros->Filas() - 1;
    EXPECT_EQ(corte->vsCobros->Texto(total, Cortes::Moneda), "TOTAL");
    EXPECT_EQ(corte->vsCobros->Texto(total, Cortes::TotalCobro), "7829");
    captura(corte, "corte-cobros");

    corte->SSTab1->setCurrentIndex(2);
    procesar();
    const int documentos = corte->vsRespaldos->Filas();
    EXPECT_GE(documentos, 2);
    captura(corte, "corte-respaldos");
    corte->Cerrar();
    procesar();
    EXPECT_EQ(vueltasAlMenu, 1);

    // The cashier enters a slip and sends it for validation.
    ASSERT_TRUE(AbrirOpcion("XM06"));
    procesar();
    auto* lista = Pantallas::cargada<B>();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->Tag, "I");
    const int antes = lista->vsData->Filas();
    lista->Toolbar1->Pulsar("N");
    procesar();
    auto* entrada = Pantallas::cargada<frmMov_BoletasData>();
    ASSERT_NE(entrada, nullptr);
    elegir(entrada->IdMoneda, "QUETZALES");
    elegir(entrada->IdBanco, "BANRURAL");
    elegir(entrada->IdCuenta, "3-033-44556-7");
    teclear(entrada->NumeroBoleta, "9001234567");
    teclear(entrada->ValorEfe, "3500");
    teclear(entrada->ValorChO, "420.75");
    EXPECT_EQ(entrada->ValorEfe->text(), "3,500.00");
    captura(entrada, "boleta-nueva");
    entrada->btActualizar->click();
    procesar();
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
    EXPECT_EQ(Pantallas::cargada<frmMov_BoletasData>(), nullptr);
    ASSERT_EQ(lista->vsData->Filas(), antes + 1);
    const int nueva = filaDe(lista->vsData, B::Boleta, "9001234567");
    ASSERT_GT(nueva, 0);
    EXPECT_EQ(lista->vsData->Texto(nueva, B::Estado), "INGRESADA");
    EXPECT_EQ(lista->vsData->TextoMostrado(nueva, B::Total), "3,920.75");
    lista->vsData->FijarFilaActual(nueva);
    lista->Toolbar1->Pulsar("SO");
    procesar();
    EXPECT_EQ(lista->vsData->Texto(filaDe(lista->vsData, B::Boleta, "9001234567"), B::Estado), "SOLICITADA");
    lista->resize(1100, 360);
    captura(lista, "boletas-ingreso");
    lista->Toolbar1->Pulsar("S");
    procesar();

    // The supervisor validates it.
    Sesion.IdUsuario = QStringLiteral("demo");
    ASSERT_TRUE(AbrirOpcion("XM07"));
    procesar();
    lista = Pantallas::cargada<B>();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->Tag, "V");
    const int porValidar = filaDe(lista->vsData, B::Boleta, "9001234567");
    ASSERT_GT(porValidar, 0);
    lista->resize(1100, 360);
    captura(lista, "boletas-validacion");
    lista->vsData->FijarFilaActual(porValidar);
    lista->Toolbar1->Pulsar("V");
    procesar();
    EXPECT_EQ(filaDe(lista->vsData, B::Boleta, "9001234567"), -1);
    lista->Toolbar1->Pulsar("S");
    procesar();

    // The cashier imports it into the cut.
    Sesion.IdUsuario = QStringLiteral("cajero");
    ASSERT_TRUE(AbrirOpcion("XM02"));
    procesar();
    Pantallas::cargada<frmMov_CajasSel>()->ElegirCaja();
    procesar();
    corte = Pantallas::cargada<Cortes>();
    ASSERT_NE(corte, nullptr);
    corte->SSTab1->setCurrentIndex(2);
    procesar();
    corte->cImportar->click();
    procesar();
    lista = Pantallas::cargada<B>();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->Tag, "X");
    EXPECT_FALSE(corte->isEnabled());
    const int validada = filaDe(lista->vsData, B::Boleta, "9001234567");
    ASSERT_GT(validada, 0);
    EXPECT_EQ(lista->vsData->Texto(validada, B::Estado), "VALIDADA");
    lista->resize(1100, 360);
    captura(lista, "boletas-importar");
    lista->vsData->FijarFilaActual(validada);
    lista->Toolbar1->Pulsar("IM");
    procesar();
    EXPECT_EQ(Pantallas::cargada<B>(), nullptr);
    EXPECT_TRUE(corte->isEnabled());
    EXPECT_TRUE(cajas.Mostradas().empty()) << cajas.Informaciones().join(" | ").toStdString();
    ASSERT_EQ(corte->vsRespaldos->Filas(), documentos + 1);
    const int deposito = filaDe(corte->vsRespaldos, 7, "9001234567");
    ASSERT_GT(deposito, 0);
    EXPECT_EQ(corte->vsRespaldos->Texto(deposito, 3), "Deposito a Cuenta");
    EXPECT_EQ(corte->vsRespaldos->TextoMostrado(deposito, 13), "3,920.75");
    captura(corte, "corte-importado");
}

TEST_F(CortesDemo, APeriodOf10000InvoicesShowsEachAsStoredInTheOrderMade)
{
    periodoDe10000Facturas();
    // The stored invoices, with their amounts (tax included) written without trailing zeros.
    QStringList guardadas;
    Recordset rs = consultar(Comando::Sentencia(QStringLiteral(
        "SELECT Serie, CAST(Numero AS TEXT) AS N, Nombre, CAST(Valor AS TEXT) AS V FROM Facturas "
        "WHERE Serie = 'FBN' ORDER BY Fecha, Numero")));
    for (; !rs.Fin(); rs.Siguiente()) {
        QString v = rs["V"].aTexto();
        while (v.contains(QLatin1Char('.')) && (v.endsWith(QLatin1Char('0')) || v.endsWith(QLatin1Char('.'))))
            v.chop(1);
        guardadas << QStringList{rs["Serie"].aTexto(), rs["N"].aTexto(), rs["Nombre"].aTexto(), v, "Activa"}
                         .join('|');
    }
    ASSERT_EQ(guardadas.size(), 10000);

    auto* corte = Pantallas::de<Cortes>();
    QStringList mostradas;
    for (int f = 1; f < corte->vsData->Filas(); ++f)
        if (corte->vsData->Texto(f, Cortes::Serie) == "FBN")
            mostradas << QStringList{corte->vsData->Texto(f, Cortes::Serie),
                                     corte->vsData->Texto(f, Cortes::Numero),
                                     corte->vsData->Texto(f, Cortes::Cliente),
                                     corte->vsData->Texto(f, Cortes::TotalVenta),
                                     corte->vsData->Texto(f, Cortes::Estado)}
                             .join('|');
    EXPECT_EQ(mostradas, guardadas);
    // Every row's total is in the subtotal: the sum of the shown totals, to the cent.
    Decimal suma;
    for (int f = 1; f < corte->vsData->Filas(); ++f)
        suma += corte->vsData->Valor(f, Cortes::TotalCobrado).redondeadoPar(2);
    EXPECT_EQ(corte->subTotal->Caption(), Formato(suma, QStringLiteral("##,##0.00")));
}

// An amount without trailing zeros as "#,###.##" shows it: thousands grouped, the point always.
QString importeMostrado(const QString& guardado)
{
    const qsizetype punto = guardado.indexOf(QLatin1Char('.'));
    const QString entero = punto < 0 ? guardado : guardado.left(punto);
    QString agrupado;
    for (qsizetype i = 0; i < entero.size(); ++i) {
        if (i > 0 && (entero.size() - i) % 3 == 0)
            agrupado += QLatin1Char(',');
        agrupado += entero[i];
    }
    return agrupado + QLatin1Char('.') + (punto < 0 ? QString() : guardado.mid(punto + 1));
}

// The period's invoices as the stand-in holds them, in the order they were made, each as the sales
// grid must store and show it, column by column from Serie to Estado.
struct FilaDelCorte {
    QStringList guardada, mostrada;
    bool anulada = false;
    Decimal total;
};
std::vector<FilaDelCorte> facturasDelPeriodo()
{
    std::vector<FilaDelCorte> filas;
    Recordset rs = consultar(Comando::Sentencia(QStringLiteral(R"(
SELECT f.Serie, CAST(f.Numero AS TEXT) AS N, strftime('%d/%m/%Y', f.Fecha) AS F, COALESCE(c.Nit, 'CF') AS Nit,
       COALESCE(c.Nombre, f.Nombre) AS Cliente, CAST(f.Valor AS TEXT) AS V, CAST(COALESCE(f.Otros, 0) AS TEXT) AS O,
       COALESCE(f.Estado, '') AS E
FROM Facturas f LEFT JOIN Clientes c ON c.IdCliente = f.IdCliente
WHERE f.IdCaja = 1 AND julianday(f.Fecha) >=
      julianday((SELECT FechaApertura FROM CajasAperturaCierre WHERE IdAperturaCierre = 1))
ORDER BY f.Fecha, f.Serie, f.Numero)")));
    const auto sinCeros = [](QString v) {
        while (v.contains(QLatin1Char('.')) && (v.endsWith(QLatin1Char('0')) || v.endsWith(QLatin1Char('.'))))
            v.chop(1);
        return v;
    };
    for (; !rs.Fin(); rs.Siguiente()) {
        const QString v = sinCeros(rs["V"].aTexto());
        FilaDelCorte f;
        f.anulada = rs["E"].aTexto() != "I";
        // What was collected: the total and the perception charged on top of it.
        f.total = D(v.toLatin1().constData()) + D(rs["O"].aTexto().toLatin1().constData());
        const QString cobrado = sinCeros(f.total.qtexto());
        const QString estado = f.anulada ? QStringLiteral("Anulada") : QStringLiteral("Activa");
        const QStringList comunes{rs["Serie"].aTexto(), rs["N"].aTexto(), rs["F"].aTexto(),
                                  rs["Nit"].aTexto(), rs["Cliente"].aTexto()};
        f.guardada = comunes + QStringList{v, cobrado, estado};
        f.mostrada = comunes + QStringList{importeMostrado(v), importeMostrado(cobrado), estado};
        filas.push_back(std::move(f));
    }
    return filas;
}

// The sales grid from Serie to Estado (the columns the stand-in's table gives by itself: the total,
// the total collected and the state), stored and shown, row after row.
std::vector<FilaDelCorte> filasDeLaRejilla(Rejilla* g)
{
    std::vector<FilaDelCorte> filas;
    for (int r = 1; r < g->Filas(); ++r) {
        FilaDelCorte f;
        for (int c : {Cortes::Serie, Cortes::Numero, Cortes::Fecha, Cortes::Nit, Cortes::Cliente,
                      Cortes::TotalVenta, Cortes::TotalCobrado, Cortes::Estado}) {
            f.guardada << g->Texto(r, c);
            f.mostrada << g->TextoMostrado(r, c);
        }
        filas.push_back(std::move(f));
    }
    return filas;
}

TEST_F(CortesDemo, AChangeAtTheTopMiddleOrEndOf10000InvoicesShowsInOrderWithTheTextsAndHighlightOfTheStandIn)
{
    FijarFechaCorta(QStringLiteral("dd/MM/yyyy"));
    periodoDe10000Facturas();
    enum class Cambio { SeAnula, Llega, Sale };
    enum class Lugar { Arriba, Enmedio, Abajo };
    const struct {
        Cambio cambio;
        Lugar lugar;
        const char* nombre;
    } casos[] = {
        {Cambio::SeAnula, Lugar::Arriba, "the first invoice is annulled"},
        {Cambio::Llega, Lugar::Arriba, "an invoice arrives before the first"},
        {Cambio::Sale, Lugar::Arriba, "the first invoice leaves"},
        {Cambio::SeAnula, Lugar::Enmedio, "an invoice in the middle is annulled"},
        {Cambio::Llega, Lugar::Enmedio, "an invoice arrives in the middle"},
        {Cambio::Sale, Lugar::Enmedio, "an invoice in the middle leaves"},
        {Cambio::SeAnula, Lugar::Abajo, "the last invoice is annulled"},
        {Cambio::Llega, Lugar::Abajo, "an invoice arrives after the last"},
        {Cambio::Sale, Lugar::Abajo, "the last invoice leaves"},
    };
    int llegadas = 0;
    auto* corte = Pantallas::de<Cortes>();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Rejilla* g = corte->vsData;
        const int datos = g->Filas() - 1;
        ASSERT_GE(datos, 10000);
        const int fila = caso.lugar == Lugar::Arriba ? 1 : caso.lugar == Lugar::Enmedio ? datos / 2 : datos;
        const QString serie = g->Texto(fila, Cortes::Serie), numero = g->Texto(fila, Cortes::Numero);
        const auto cual = [&](const char* sql) {
            return Comando::Sentencia(QString::fromUtf8(sql))
                .Param(QStringLiteral("@s"), Valor(serie))
                .Param(QStringLiteral("@n"), Valor(numero.toLongLong()));
        };
        switch (caso.cambio) {
        case Cambio::SeAnula:
            consultar(cual("UPDATE Facturas SET Estado = 'A' WHERE Serie = @s AND Numero = @n"));
            break;
        case Cambio::Sale:
            consultar(cual("DELETE FROM Facturas WHERE Serie = @s AND Numero = @n"));
            break;
        case Cambio::Llega: {
            // Made at the same moment as the invoice there, so it sorts beside it: before it at the top and
            // in the middle (its series comes first), after it at the end.
            const char* sql = caso.lugar == Lugar::Abajo ? R"(
INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago)
SELECT 'FBZ', @m, 'FAC', datetime(Fecha, '+1 minutes'), 'PBZ', @m, 1, 'cajero', NULL, 'CLIENTE QUE LLEGA', 'GTQ',
       '1234567.80', '12', 1 FROM Facturas WHERE Serie = @s AND Numero = @n)"
                                                         : R"(
INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago)
SELECT '0BA', @m, 'FAC', Fecha, 'PBA', @m, 1, 'cajero', NULL, 'CLIENTE QUE LLEGA', 'GTQ', '1234567.80', '12', 1
FROM Facturas WHERE Serie = @s AND Numero = @n)";
            consultar(cual(sql).Param(QStringLiteral("@m"), Valor(900000 + ++llegadas)));
            break;
        }
        }
        // The cut is opened again: it reads its sales when it loads.
        corte->Cerrar();
        procesar();
        corte = Pantallas::de<Cortes>();
        g = corte->vsData;

        const std::vector<FilaDelCorte> esperadas = facturasDelPeriodo();
        const std::vector<FilaDelCorte> vistas = filasDeLaRejilla(g);
        ASSERT_EQ(vistas.size(), esperadas.size());
        EXPECT_EQ(int(esperadas.size()), caso.cambio == Cambio::Llega  ? datos + 1
                                         : caso.cambio == Cambio::Sale ? datos - 1
                                                                       : datos);
        for (size_t i = 0; i < esperadas.size(); ++i) {
            ASSERT_EQ(vistas[i].guardada, esperadas[i].guardada) << "row " << i + 1;
            ASSERT_EQ(vistas[i].mostrada, esperadas[i].mostrada) << "row " << i + 1;
        }
        const int cambiada = caso.lugar == Lugar::Arriba    ? 1
                             : caso.lugar == Lugar::Enmedio ? fila
                                                            : g->Filas() - 1;
        if (caso.cambio == Cambio::SeAnula)
            EXPECT_EQ(g->Texto(cambiada, Cortes::Estado), "Anulada");
        else if (caso.cambio == Cambio::Llega)
            EXPECT_EQ(g->Texto(cambiada, Cortes::Cliente), "CLIENTE QUE LLEGA");
        else
            EXPECT_NE(g->Texto(cambiada, Cortes::Numero), numero);

        // The highlight: the first row is the current and only selected one, and no cell is bold.
        EXPECT_EQ(g->FilaActual(), 1);
        const QModelIndexList elegidas = g->selectionModel()->selectedRows();
        ASSERT_EQ(elegidas.size(), 1);
        EXPECT_EQ(elegidas.front().row(), 0);
        int negritas = 0;
        for (int r = 0; r < g->Filas(); ++r)
            for (int c = 0; c < g->Columnas(); ++c)
                negritas += g->EsNegrita(r, c);
        EXPECT_EQ(negritas, 0);

        // The totals are those of the rows: every invoice to the cent, and the annulled ones.
        Decimal suma, anuladas;
        for (const FilaDelCorte& f : esperadas) {
            suma += f.total.redondeadoPar(2);
            if (f.anulada)
                anuladas += f.total;
        }
        EXPECT_EQ(corte->subTotal->Caption(), Formato(suma, QStringLiteral("##,##0.00")));
        EXPECT_EQ(corte->Anulaciones->Caption(), Formato(anuladas, QStringLiteral("##,##0.00")));
        EXPECT_EQ(corte->Total->Caption(), Formato(suma - anuladas, QStringLiteral("##,##0.00")));
    }
}

// A stored amount ("1234.5", "12", "-3.25") in whole cents.
long long enCentavos(const QString& guardado)
{
    const Decimal d = D(guardado.toLatin1().constData()).redondeadoPar(2);
    return (long long)(d.conEscala(2).mantisa());
}

// The period's invoices as stored, and what the cut must make of them: each total split into the
// value before tax and the tax, in whole cents, half to even (the tax is the stored rate in percent);
// the totals collected, of the active and the voided invoices.
struct CorteEsperado {
    struct Fila {
        QString serie, numero;
        long long valor = 0, iva = 0, total = 0;
    };
    std::vector<Fila> filas;
    long long cobrado = 0, anulado = 0;
};
CorteEsperado corteGuardado()
{
    CorteEsperado e;
    Recordset rs = consultar(Comando::Sentencia(QStringLiteral(R"(
SELECT f.Serie, CAST(f.Numero AS TEXT) AS N, CAST(f.Valor AS TEXT) AS V, CAST(f.Impuesto AS TEXT) AS T,
       CAST(COALESCE(f.Otros, 0) AS TEXT) AS O, COALESCE(f.Estado, '') AS E
FROM Facturas f
WHERE f.IdCaja = 1 AND julianday(f.Fecha) >=
      julianday((SELECT FechaApertura FROM CajasAperturaCierre WHERE IdAperturaCierre = 1))
ORDER BY f.Fecha, f.Serie, f.Numero)")));
    for (; !rs.Fin(); rs.Siguiente()) {
        CorteEsperado::Fila f{rs["Serie"].aTexto(), rs["N"].aTexto()};
        f.total = enCentavos(rs["V"].aTexto());
        const long long tasa = enCentavos(rs["T"].aTexto()); // hundredths of a percent
        const long long n = f.total * 10000, d = 10000 + tasa;
        long long q = n / d;
        const long long resto = n % d < 0 ? -(n % d) : n % d;
        if (resto * 2 > d || (resto * 2 == d && q % 2 != 0))
            q += n < 0 ? -1 : 1;
        f.valor = q;
        f.iva = f.total - q;
        const long long cobrado = f.total + enCentavos(rs["O"].aTexto());
        e.cobrado += cobrado;
        if (rs["E"].aTexto() != "I")
            e.anulado += cobrado;
        e.filas.push_back(f);
    }
    return e;
}

QString textoCentavos(long long c)
{
    return Formato(Decimal::desdeMantisa(c, 2), QStringLiteral("##,##0.00"));
}

TEST_F(CortesDemo, TheTaxSplitAndTheTotalsAreThoseOfTheStoredAmountsOnTheDemoAndOn50000Invoices)
{
    // Invoices in another currency are converted at their payments' rate: left out here.
    consultar(Comando::Sentencia(QStringLiteral(
        "DELETE FROM Facturas WHERE IdCaja = 1 AND UPPER(COALESCE(IdMoneda, 'GTQ')) <> 'GTQ'")));
    consultar(Comando::Sentencia(QStringLiteral("UPDATE Cajas SET IdEquipo = @e WHERE IdCaja = 1"))
                  .Param(QStringLiteral("@e"), Valor(NombreDeEsteEquipo())));
    for (const char* caso : {"the demo", "50,000 invoices more"}) {
        SCOPED_TRACE(caso);
        if (caso[0] == '5')
            // Amounts with and without cents, a rate of 12 and of 5 percent, one in 7 voided, one in 11
            // with a perception on top.
            consultar(Comando::Sentencia(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000)
INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago, Estado, Otros)
SELECT 'FCN', 800000 + i, 'FAC',
       datetime((SELECT FechaApertura FROM CajasAperturaCierre WHERE IdAperturaCierre = 1), '+' || i || ' seconds'),
       'PCN', 800000 + i, 1, 'cajero', NULL, printf('CLIENTE %d', i), 'GTQ',
       CASE WHEN i % 3 = 0 THEN printf('%d', 1 + (i * 7919) % 24000)
            ELSE printf('%d.%02d', (i * 7919) % 24000, (i * 37) % 100) END,
       CASE WHEN i % 5 = 0 THEN '5' ELSE '12' END, 1,
       CASE WHEN i % 7 = 0 THEN 'A' ELSE 'I' END,
       CASE WHEN i % 11 = 0 THEN printf('%d.%02d', i % 90, i % 100) ELSE '0.00' END
FROM n)")));
        const CorteEsperado e = corteGuardado();
        ASSERT_GT(e.filas.size(), caso[0] == '5' ? 50000u : 4u);
        auto* corte = Pantallas::de<Cortes>();
        Rejilla* g = corte->vsData;
        ASSERT_EQ(size_t(g->Filas() - 1), e.filas.size());
        int distintas = 0;
        for (size_t i = 0; i < e.filas.size() && distintas < 5; ++i) {
            const int f = int(i) + 1;
            const CorteEsperado::Fila& x = e.filas[i];
            const bool igual = g->Texto(f, Cortes::Serie) == x.serie &&
                               g->Texto(f, Cortes::Numero) == x.numero &&
                               g->Valor(f, Cortes::Valor) == Decimal::desdeMantisa(x.valor, 2) &&
                               g->Valor(f, Cortes::Iva) == Decimal::desdeMantisa(x.iva, 2) &&
                               g->Valor(f, Cortes::TotalVenta) == Decimal::desdeMantisa(x.total, 2);
            if (!igual) {
                ++distintas;
                ADD_FAILURE() << "row " << f << " " << x.serie.toStdString() << "-" << x.numero.toStdString()
                              << ": shows " << g->Texto(f, Cortes::Valor).toStdString() << " + "
                              << g->Texto(f, Cortes::Iva).toStdString() << " = "
                              << g->Texto(f, Cortes::TotalVenta).toStdString() << ", stored " << x.valor
                              << " + " << x.iva << " = " << x.total << " cents";
            }
        }
        EXPECT_EQ(corte->subTotal->Caption(), textoCentavos(e.cobrado));
        EXPECT_EQ(corte->Anulaciones->Caption(), textoCentavos(e.anulado));
        EXPECT_EQ(corte->Total->Caption(), textoCentavos(e.cobrado - e.anulado));
        Pantallas::descargarTodas();
        procesar();
    }
}

} // namespace
} // namespace tramonta::pruebas
