// The road's first steps on the stand-in database: the register selector hands the open register to
// the pending orders, which list its orders, release one, and accept this workstation as a register;
// a list of 10,000 orders after one left or arrived at its top, middle or end.
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <gtest/gtest.h>

#include "Teclas.h"
#include "catalogs/frmMov_CajasSel.h"
#include "collections/frmMov_CobrosCon.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/forms/Lista.h"
#include "platform/forms/Pantallas.h"
#include "platform/settings/PerfilUsuario.h"
#include "shell/Permisos.h"
#include "shell/RegistroOpciones.h"
#include "suitedb/SuiteDb.h"
#include "support/Pruebas.h"
#include "support/PuenteTds.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

using namespace tramonta;
using namespace tramonta::pruebas;

namespace
{

class PendientesDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepararSuiteDb();
        Sesion.CadenaConexion = CadenaDemo(dir.archivo("suite.db"));
        Sesion.IdUsuario = QStringLiteral("cajero1");
        FijarRutaPerfilUsuario(dir.archivo("Perfil.ini"));
        FijarVolverAlMenu([this] { ++vueltasAlMenu; });
        RegistrarPantallaDeCaja("frmMov_CobrosCon", [] { return Pantallas::de<frmMov_CobrosCon>(); });
    }
    void TearDown() override
    {
        RegistrarPantallaDeCaja("frmMov_CobrosCon", {});
        FijarVolverAlMenu({});
        FijarRutaPerfilUsuario({});
        Pantallas::descargarTodas();
        procesar();
    }
    TempDir dir;
    ScriptedDialogs cajas;
    int vueltasAlMenu = 0;
};

TEST_F(PendientesDemo, TheSelectorHandsTheOpenRegisterToItsPendingOrders)
{
    auto* sel = Pantallas::de<frmMov_CajasSel>();
    sel->Tag = "02";
    sel->Mostrar();
    procesar();
    EXPECT_EQ(sel->Caja->Caption(), "1 - CAJA PRINCIPAL");
    ASSERT_EQ(sel->lvData->Cantidad(), 1);
    sel->lvData->setFocus();
    pulsar(sel->lvData, Qt::Key_Return, "\r");
    procesar();

    auto* con = Pantallas::cargada<frmMov_CobrosCon>();
    ASSERT_NE(con, nullptr);
    EXPECT_EQ(con->Tag, "1");
    EXPECT_EQ(con->lvData->Cantidad(), 24);
    EXPECT_EQ(con->lvData->Texto(0, 0), "PCA");
    EXPECT_EQ(con->lvData->Texto(0, 2), "01-jul-2024 08:16:07 a.m.");
    EXPECT_EQ(vueltasAlMenu, 0);
    EXPECT_TRUE(cajas.Informaciones().isEmpty());

    con->lvData->setFocus();
    con->lvData->Seleccionar(3);
    const QString liberado = con->lvData->Texto(3, 1);
    const QString siguiente = con->lvData->Texto(4, 1);
    pulsar(con->lvData, Qt::Key_F12);
    EXPECT_EQ(con->lvData->Cantidad(), 23);
    for (int i = 0; i < con->lvData->Cantidad(); ++i)
        EXPECT_NE(con->lvData->Texto(i, 1), liberado);
    EXPECT_EQ(con->lvData->Texto(con->lvData->Seleccionado(), 1), siguiente);
    EXPECT_TRUE(con->tRefresh->isActive());

    EXPECT_TRUE(ValidaEquipoCaja());
    EXPECT_TRUE(cajas.Informaciones().isEmpty());
    const int anchoCliente = con->lvData->AnchoColumna(3);
    con->Cerrar();
    procesar();
    EXPECT_EQ(vueltasAlMenu, 1);
    EXPECT_EQ(LeerPerfil("cajero1-CCC", "C4", "?"), QString::number(anchoCliente));
}

// The demo's orders in the window as it first opens: every header and every cell shows its whole
// text, measured in the font it is drawn with, in the columns' own order and alignment; a column the
// user has sized keeps that width.
TEST_F(PendientesDemo, EveryOrdersTextsShowWholeInTheirColumnsAtTheWindowsFirstSize)
{
    EscribirPerfil("cajero1-CCC", "C6", "2000");
    auto* con = Pantallas::de<frmMov_CobrosCon>();
    con->Tag = "1";
    con->Mostrar();
    procesar();
    procesar();
    Lista* l = con->lvData;
    ASSERT_EQ(l->Cantidad(), 24);
    EXPECT_EQ(con->size(), QSize(840, 480));
    const QStringList titulos{"SERIE", "NUMERO", "FECHA", "CLIENTE", "MONEDA", "VALOR"};
    ASSERT_EQ(l->Columnas(), titulos.size());
    // What the item view keeps of a cell for its text: the focus frame's margin and a pixel each side.
    const int margen = 2 * (l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1);
    for (int c = 0; c < l->Columnas(); ++c) {
        EXPECT_EQ(l->TituloColumna(c), titulos[c]);
        const QFontMetrics cabecera(l->header()->font());
        EXPECT_LE(cabecera.horizontalAdvance(titulos[c]) + margen, l->columnWidth(c))
            << titulos[c].toStdString();
        for (int f = 0; f < l->Cantidad(); ++f) {
            const QModelIndex i = l->model()->index(f, c);
            const QVariant letra = i.data(Qt::FontRole);
            const QFontMetrics fm(letra.isValid() ? letra.value<QFont>() : l->font());
            const QString texto = l->Texto(f, c);
            EXPECT_LE(fm.horizontalAdvance(texto) + margen, l->visualRect(i).width())
                << titulos[c].toStdString() << " " << f << ": " << texto.toStdString();
        }
    }
    EXPECT_EQ(l->model()->index(0, 5).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    // Kept to the pixel it is drawn at (15 twips at 96 dpi).
    EXPECT_NEAR(l->AnchoColumna(5), 2000, 15);
    // Whole rows fit in the window as it opens: nothing to scroll sideways for.
    int ancho = 0;
    for (int c = 0; c < l->Columnas(); ++c)
        ancho += l->columnWidth(c);
    EXPECT_LE(ancho, l->viewport()->width());
}

Recordset consultar(const Comando& c)
{
    if (!AbrirConexion())
        throw ErrorBaseDatos(QStringLiteral("sin conexión"));
    CierreConexion cierre;
    Recordset rs = Conexion.Ejecutar(c);
    return rs;
}

// The pending orders of register 1 as the stand-in holds them, each as the list shows it: the date
// written out by hand, the stored amount without its trailing zeros.
QStringList pedidosGuardados()
{
    static const char* meses[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                  "jul", "ago", "sep", "oct", "nov", "dic"};
    QStringList r;
    Recordset rs = consultar(Comando::Sentencia(
        QStringLiteral("SELECT Serie, CAST(Numero AS TEXT) AS N, CAST(Fecha AS TEXT) AS F, Nombre, IdMoneda, "
                       "CAST(Valor AS TEXT) AS V FROM Pedidos WHERE IdCaja = 1 AND Estado = 'CAJA' ORDER BY "
                       "Fecha, Serie, Numero")));
    for (; !rs.Fin(); rs.Siguiente()) {
        const QString f = rs["F"].aTexto(); // yyyy-mm-dd hh:mm:ss
        const int hora = f.mid(11, 2).toInt();
        const QString fecha =
            QStringLiteral("%1-%2-%3 %4:%5 %6")
                .arg(f.mid(8, 2), QLatin1String(meses[f.mid(5, 2).toInt() - 1]), f.left(4))
                .arg(hora % 12 == 0 ? 12 : hora % 12, 2, 10, QLatin1Char('0'))
                .arg(f.mid(14, 5), hora < 12 ? QStringLiteral("a.m.") : QStringLiteral("p.m."));
        QString valor = rs["V"].aTexto();
        if (valor.contains(QLatin1Char('.'))) {
            while (valor.endsWith(QLatin1Char('0')))
                valor.chop(1);
            if (valor.endsWith(QLatin1Char('.')))
                valor.chop(1);
        }
        r << QStringList{rs["Serie"].aTexto(),  rs["N"].aTexto(),        fecha,
                         rs["Nombre"].aTexto(), rs["IdMoneda"].aTexto(), valor}
                 .join(QLatin1Char('|'));
    }
    return r;
}

QStringList filasDe(const Lista* l)
{
    QStringList r;
    for (int i = 0; i < l->Cantidad(); ++i) {
        QStringList c;
        for (int k = 0; k < l->Columnas(); ++k)
            c << l->Texto(i, k);
        r << c.join(QLatin1Char('|'));
    }
    return r;
}

QString clave(const Lista* l, int fila)
{
    return l->Texto(fila, 0) + QLatin1Char('-') + l->Texto(fila, 1);
}

// The pending orders of register 1 shown, their refresh stopped: the test drives the reloads.
frmMov_CobrosCon* pendientesDeLaCaja1()
{
    auto* con = Pantallas::de<frmMov_CobrosCon>();
    con->Tag = QStringLiteral("1");
    con->Mostrar();
    procesar();
    con->tRefresh->stop();
    return con;
}

// One order leaves the list or one arrives, at the row `fila` of 10,000 (an order arrives before
// the order at that row; 10,000 = after the last); `resaltada` is highlighted before the reload and
// `despues` is the row of the order highlighted after it, counted in the rows before the reload.
struct CambioEnLaLista {
    const char* nombre;
    bool sale;
    int fila;
    int resaltada;
    int despues;
};

TEST_F(PendientesDemo, AChangeAmong10000OrdersShowsTheStoredRowsWithTheSameRowsAndHighlight)
{
    const CambioEnLaLista casos[] = {
        {"the first leaves, highlighted", true, 0, 0, 1},
        {"one in the middle leaves, one below highlighted", true, 5000, 7000, 7000},
        {"the last leaves, highlighted", true, 9999, 9999, 9998},
        {"one arrives at the top", false, 0, 3, 3},
        {"one arrives in the middle, above the highlighted", false, 5000, 5000, 5000},
        {"one arrives at the end", false, 10000, 9999, 9999},
    };
    for (const CambioEnLaLista& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        consultar(Comando::Sentencia(QStringLiteral("DELETE FROM Pedidos WHERE IdCaja = 1")));
        consultar(Comando::Sentencia(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
INSERT INTO Pedidos (Serie, Numero, Fecha, IdCliente, Nombre, IdMoneda, Valor, IdCaja)
SELECT CASE WHEN i % 3 = 0 THEN 'PCB' ELSE 'PCA' END, 50000 + i,
       datetime('2024-07-01 08:00:00', '+' || (i * 37) || ' seconds'), 'C00002',
       printf('CLIENTE %d', i % 97), CASE WHEN i % 4 = 0 THEN 'USD' ELSE 'GTQ' END,
       printf('%d.%02d', (i * 13757) % 2500, i % 100), 1
FROM n)")));
        auto* con = pendientesDeLaCaja1();
        Lista* l = con->lvData;
        // The first fill: the stored rows in their order, the first one highlighted.
        ASSERT_EQ(filasDe(l), pedidosGuardados());
        ASSERT_EQ(l->Cantidad(), 10000);
        ASSERT_EQ(l->Seleccionado(), 0);
        QHash<QString, QTreeWidgetItem*> items;
        for (int i = 0; i < l->Cantidad(); ++i)
            items.insert(clave(l, i), l->topLevelItem(i));
        l->Seleccionar(caso.resaltada);
        const QString esperada = clave(l, caso.despues);

        if (caso.sale) {
            consultar(
                Comando::Sentencia(
                    QStringLiteral("UPDATE Pedidos SET Estado = 'VENTAS' WHERE Serie = @s AND Numero = @n"))
                    .Param(QStringLiteral("@s"), Valor(l->Texto(caso.fila, 0)))
                    .Param(QStringLiteral("@n"), Valor(l->Texto(caso.fila, 1).toLongLong())));
        } else {
            // A second later than the order before its row: it sorts in right there.
            const QString antes = caso.fila == 0 ? QStringLiteral("2024-07-01 07:00:00") : QString();
            consultar(Comando::Sentencia(QStringLiteral(R"(
INSERT INTO Pedidos (Serie, Numero, Fecha, IdCliente, Nombre, IdMoneda, Valor, IdCaja)
SELECT 'PCN', 90001, CASE WHEN @antes <> '' THEN @antes ELSE datetime('2024-07-01 08:00:00', '+' || (@i * 37 + 1) || ' seconds') END,
       'C00002', 'CLIENTE QUE LLEGA', 'GTQ', '99.90', 1)"))
                          .Param(QStringLiteral("@antes"), Valor(antes))
                          .Param(QStringLiteral("@i"), Valor(caso.fila)));
        }
        con->CargarPendientes();

        const QStringList guardados = pedidosGuardados();
        ASSERT_EQ(guardados.size(), caso.sale ? 9999 : 10001);
        EXPECT_EQ(filasDe(l), guardados);
        ASSERT_GE(l->Seleccionado(), 0);
        EXPECT_EQ(clave(l, l->Seleccionado()), esperada);
        // The orders that stay keep their rows; only an arrived order has a row of its own.
        int nuevas = 0;
        for (int i = 0; i < l->Cantidad(); ++i) {
            const auto previo = items.constFind(clave(l, i));
            if (previo == items.constEnd())
                ++nuevas;
            else if (*previo != l->topLevelItem(i)) {
                ADD_FAILURE() << "row " << i << " of " << clave(l, i).toStdString()
                              << " is not the row it had";
                break;
            }
        }
        EXPECT_EQ(nuevas, caso.sale ? 0 : 1);
        Pantallas::descargarTodas();
        procesar();
    }
}

// Reloads that each bring mostly new orders, a few of every earlier reload's staying, then one
// that brings a handful: after each the list shows exactly the stored rows, texts made late
// included (the list is read only every other reload), and the highlight stays on its order.
TEST_F(PendientesDemo, ReloadsOfMostlyNewOrdersKeepEveryRowsTextsAndTheHighlight)
{
    consultar(Comando::Sentencia(QStringLiteral("DELETE FROM Pedidos WHERE IdCaja = 1")));
    const auto llegan = [](const QString& serie, int cuantos, int desfase) {
        consultar(Comando::Sentencia(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < @cuantos)
INSERT INTO Pedidos (Serie, Numero, Fecha, IdCliente, Nombre, IdMoneda, Valor, IdCaja)
SELECT @serie, i, datetime('2024-07-01 08:00:00', '+' || (i * 37 + @desfase) || ' seconds'), 'C00002',
       printf('CLIENTE %d %s', i % 97, @serie), CASE WHEN i % 4 = 0 THEN 'USD' ELSE 'GTQ' END,
       printf('%d.%02d', (i * 13757) % 2500, i % 100), 1
FROM n)"))
                      .Param(QStringLiteral("@cuantos"), Valor(cuantos))
                      .Param(QStringLiteral("@serie"), Valor(serie))
                      .Param(QStringLiteral("@desfase"), Valor(desfase)));
    };
    llegan(QStringLiteral("PG0"), 1000, 0);
    auto* con = pendientesDeLaCaja1();
    Lista* l = con->lvData;
    ASSERT_EQ(filasDe(l), pedidosGuardados());
    const auto resaltar = [l](const QString& clave) {
        for (int i = 0; i < l->Cantidad(); ++i)
            if (l->Texto(i, 0) + QLatin1Char('-') + l->Texto(i, 1) == clave) {
                l->Seleccionar(i);
                return;
            }
        FAIL() << "no row for " << clave.toStdString();
    };
    for (int g = 1; g <= 7; ++g) {
        SCOPED_TRACE(g);
        resaltar(QStringLiteral("PG0-300"));
        // All but three orders of each earlier reload go; 900 new ones come among them.
        consultar(Comando::Sentencia(QStringLiteral("UPDATE Pedidos SET Estado = 'VENTAS' WHERE IdCaja = 1 "
                                                    "AND Estado = 'CAJA' AND Numero % 300 <> 0")));
        llegan(QStringLiteral("PG%1").arg(g), 900, g);
        con->CargarPendientes();
        if (g % 2 == 1)
            continue;
        EXPECT_EQ(filasDe(l), pedidosGuardados());
        ASSERT_GE(l->Seleccionado(), 0);
        EXPECT_EQ(clave(l, l->Seleccionado()), QStringLiteral("PG0-300"));
    }
    // A handful arrives.
    llegan(QStringLiteral("PH"), 10, 5);
    con->CargarPendientes();
    EXPECT_EQ(filasDe(l), pedidosGuardados());
    EXPECT_EQ(clave(l, l->Seleccionado()), QStringLiteral("PG0-300"));
}

// One change to the stored orders between two reloads: `sql` (run on the 300 orders numbered from
// 70001, one a row 37 seconds apart) and, when `luego` is given, a second change before a third
// reload. Each reload shows exactly the stored rows: a change that reaches a single byte of a single
// cell changes the list.
struct CambioGuardado {
    const char* nombre;
    const char* sql;
    const char* luego = nullptr;
};

TEST_F(PendientesDemo, EveryChangeToAStoredOrderOrToWhichOrdersWaitChangesTheList)
{
    const CambioGuardado casos[] = {
        {"a client's name one letter longer",
         "UPDATE Pedidos SET Nombre = Nombre || 'X' WHERE Numero = 70150"},
        {"a client's name one letter other", "UPDATE Pedidos SET Nombre = 'CLIENTE 51' WHERE Numero = 70150"},
        {"a date one second later",
         "UPDATE Pedidos SET Fecha = datetime(Fecha, '+1 seconds') WHERE Numero = 70150"},
        {"an amount one cent more", "UPDATE Pedidos SET Valor = '150.51' WHERE Numero = 70150"},
        {"the last order's amount one cent less", "UPDATE Pedidos SET Valor = '299.98' WHERE Numero = 70300"},
        {"the first order's amount as a whole number", "UPDATE Pedidos SET Valor = '1' WHERE Numero = 70001"},
        {"a currency", "UPDATE Pedidos SET IdMoneda = 'USD' WHERE Numero = 70150"},
        {"an order's number", "UPDATE Pedidos SET Numero = 79150 WHERE Numero = 70150"},
        {"an order's series", "UPDATE Pedidos SET Serie = 'PCB' WHERE Numero = 70150"},
        {"two orders change places", "UPDATE Pedidos SET Fecha = CASE Numero WHEN 70150 THEN "
                                     "'2024-07-01 09:33:28' ELSE '2024-07-01 09:32:51' END WHERE Numero IN "
                                     "(70150, 70151)"},
        {"the first order leaves", "UPDATE Pedidos SET Estado = 'VENTAS' WHERE Numero = 70001"},
        {"an order in the middle leaves", "UPDATE Pedidos SET Estado = 'VENTAS' WHERE Numero = 70150"},
        {"the last order leaves", "UPDATE Pedidos SET Estado = 'VENTAS' WHERE Numero = 70300"},
        {"every order leaves", "UPDATE Pedidos SET Estado = 'VENTAS' WHERE IdCaja = 1"},
        {"an order arrives in the middle",
         "INSERT INTO Pedidos (Serie, Numero, Fecha, IdCliente, Nombre, IdMoneda, Valor, IdCaja) VALUES "
         "('PCN', 90001, '2024-07-01 09:32:52', 'C00002', 'CLIENTE QUE LLEGA', 'GTQ', '99.90', 1)"},
        {"an order that left comes back as it was",
         "UPDATE Pedidos SET Estado = 'VENTAS' WHERE Numero = 70150",
         "UPDATE Pedidos SET Estado = 'CAJA' WHERE Numero = 70150"},
        {"an order that left comes back one cent dearer",
         "UPDATE Pedidos SET Estado = 'VENTAS' WHERE Numero = 70150",
         "UPDATE Pedidos SET Estado = 'CAJA', Valor = '150.51' WHERE Numero = 70150"},
        {"an order that left comes back a second later",
         "UPDATE Pedidos SET Estado = 'VENTAS' WHERE Numero = 70150",
         "UPDATE Pedidos SET Estado = 'CAJA', Fecha = datetime(Fecha, '+1 seconds') WHERE Numero = 70150"},
    };
    for (const CambioGuardado& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        consultar(Comando::Sentencia(QStringLiteral("DELETE FROM Pedidos WHERE IdCaja = 1")));
        consultar(Comando::Sentencia(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
INSERT INTO Pedidos (Serie, Numero, Fecha, IdCliente, Nombre, IdMoneda, Valor, IdCaja)
SELECT 'PCA', 70000 + i, datetime('2024-07-01 08:00:00', '+' || (i * 37) || ' seconds'), 'C00002',
       printf('CLIENTE %d', i % 97), 'GTQ', printf('%d.%02d', i, i % 100), 1
FROM n)")));
        auto* con = pendientesDeLaCaja1();
        Lista* l = con->lvData;
        ASSERT_EQ(filasDe(l), pedidosGuardados());
        // The same answer again: the same rows.
        con->CargarPendientes();
        ASSERT_EQ(filasDe(l), pedidosGuardados());
        const QStringList antes = filasDe(l);
        for (const char* sql : {caso.sql, caso.luego}) {
            if (!sql)
                continue;
            consultar(Comando::Sentencia(QString::fromUtf8(sql)));
            con->CargarPendientes();
            EXPECT_EQ(filasDe(l), pedidosGuardados());
            // And once more unchanged.
            con->CargarPendientes();
            EXPECT_EQ(filasDe(l), pedidosGuardados());
        }
        if (caso.luego && QByteArray(caso.nombre).endsWith("as it was"))
            EXPECT_EQ(filasDe(l), antes);
        else
            EXPECT_NE(filasDe(l), antes) << "the case changes nothing the list shows";
        Pantallas::descargarTodas();
        procesar();
    }
}

} // namespace
