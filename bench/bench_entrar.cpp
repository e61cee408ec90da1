// Enter on a pending order: the collection screen opened over the pending-orders list of 1,000
// orders, on the stand-in database through the real database layer, until both windows have
// painted what they show. The anchor does the same job with the least code: a window with a bare
// list of the same rows, and on Enter the same reads (the workstation's register, the order's
// totals) through the same layer, the list's window disabled and a bare window of the collection
// screen's widgets shown over it. Closing either side is not timed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Razones.h"

#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosData.h"
#include "db/Conexion.h"
#include "db/Sesion.h"
#include "platform/forms/Pantallas.h"
#include "platform/settings/PerfilUsuario.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"
#include "suitedb/SuiteDb.h"

using namespace tramonta;

namespace
{

constexpr int Pedidos = 1000;
// The same index is used on both sides, so the screen and the anchor open the same order.
constexpr int Fila = 5; // the order Enter is pressed on

// Set by preparar and alive until main unloads the screens. AnclaLista copies its rows, column
// widths and size, so it must be loaded before either benchmark runs.
frmMov_CobrosCon* lista = nullptr;

void ejecutar(const QString& sql)
{
    if (!AbrirConexion())
        std::abort();
    CierreConexion cierre;
    Conexion.Ejecutar(Comando::Sentencia(sql));
}

// Handling one event can post others, as when showing a window leads to layout and then painting,
// so the queue is worked through three times instead of once.
void procesar()
{
    for (int k = 0; k < 3; ++k) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void preparar(const QString& carpeta)
{
    PrepararSuiteDb();
    FijarRutaPerfilUsuario(carpeta + QStringLiteral("/Perfil.ini"));
    Sesion.IdUsuario = QStringLiteral("bench");
    Sesion.CadenaConexion = CadenaSuiteDb(carpeta + QStringLiteral("/suite.db"));
    // There is no menu to go back to here, so the return does nothing.
    FijarVolverAlMenu([] {});
    PantallasCobro().CobrosData = [](const QString& serie, const QString& numero,
                                     const QString& cliente) -> Pantalla* {
        return EntregarPedidoACobro(serie, numero, cliente);
    };
    ejecutar(QStringLiteral("UPDATE Cajas SET Estado = 'ABIERTA' WHERE IdCaja = 1"));
    // The register's own orders go before the insert, so that the list holds exactly Pedidos rows
    // and the count check below can be exact.
    ejecutar(QStringLiteral("DELETE FROM Pedidos WHERE IdCaja = 1"));
    // Row i = 4, for example, gets number 100004, the time 08:02:28 (4 * 37 = 148 seconds), USD,
    // and the amount (55028 + 1550) / 100 = 565.78. Times are 37 seconds apart, so no two orders
    // share one.
    ejecutar(QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Pedidos (Serie, Numero, Fecha, IdCliente, Nombre, IdMoneda, Valor, IdCaja)
SELECT 'PCA', 100000 + i, datetime('2024-07-01 08:00:00', '+' || (i * 37) || ' seconds'), 'C00002',
       'FERRETERIA EL MARTILLO, S.A.', CASE WHEN i % 4 = 0 THEN 'USD' ELSE 'GTQ' END,
       ((i * 13757) % 250000 + 1550) / 100.0, 1
FROM n)")
                 .arg(Pedidos));
    lista = Pantallas::de<frmMov_CobrosCon>();
    lista->Tag = QStringLiteral("1");
    lista->Mostrar();
    // Stopped so that a refresh of the list can't land inside a timed iteration; the benchmark
    // stops it again each time the collection screen closes.
    lista->tRefresh->stop();
    procesar();
    if (lista->lvData->Cantidad() != Pedidos) {
        std::fprintf(stderr, "expected %d orders, got %d\n", Pedidos, lista->lvData->Cantidad());
        std::abort();
    }
}

void BM_EnterEnUnPedido(benchmark::State& state)
{
    for (auto _ : state) {
        lista->lvData->Seleccionar(Fila);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // sendEvent delivers the key at once and returns after the list has handled it; the
        // painting that follows is left to procesar, which is timed as well.
        QApplication::sendEvent(lista->lvData, &enter);
        procesar();
        state.PauseTiming();
        auto* cobro = Pantallas::cargada<frmMov_CobrosData>();
        // Without this check an Enter that opened nothing would be measured as a very fast one.
        if (!cobro || cobro->Valor->Caption().isEmpty()) {
            std::fprintf(stderr, "the collection screen did not open on the order\n");
            std::abort();
        }
        // The screen is closed and its events handled while the clock is paused, so each iteration
        // starts from the list alone.
        cobro->Cerrar();
        procesar();
        lista->tRefresh->stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EnterEnUnPedido)->Unit(benchmark::kMillisecond);

// The bare side: a window with a plain list of the same rows.
struct AnclaLista {
    QWidget ventana;
    // Owned by ventana through Qt's parent link, along with its items.
    QTreeWidget* arbol = nullptr;

    AnclaLista()
    {
        auto* l = new QVBoxLayout(&ventana);
        arbol = new QTreeWidget(&ventana);
        arbol->setRootIsDecorated(false);
        // Spares the view from measuring each row's height.
        arbol->setUniformRowHeights(true);
        arbol->setHeaderLabels({"SERIE", "NUMERO", "FECHA", "CLIENTE", "MONEDA", "VALOR"});
        QList<QTreeWidgetItem*> filas;
        for (int i = 0; i < lista->lvData->Cantidad(); ++i) {
            QStringList t;
            for (int c = 0; c < 6; ++c)
                t << lista->lvData->Texto(i, c);
            filas << new QTreeWidgetItem(t);
        }
        // The items are made without a parent and added in one call, which hands them to the tree.
        arbol->addTopLevelItems(filas);
        for (int c = 0; c < 6; ++c)
            arbol->setColumnWidth(c, lista->lvData->columnWidth(c));
        l->addWidget(arbol);
        ventana.resize(lista->size());
        ventana.show();
        arbol->setFocus();
        // BM_Ancla reads the order from this current item, so it must be set before the loop.
        arbol->setCurrentItem(arbol->topLevelItem(Fila));
        procesar();
    }
};

// A bare window of the collection screen's widgets, its texts set from what was read.
std::unique_ptr<QWidget> ventanaDeCobro(const QStringList& textos)
{
    // The eight texts come in a fixed order: series, number, fPago and customer for the top grid,
    // then the four amounts. The widgets are children of this window, so deleting it frees them
    // all.
    auto w = std::make_unique<QWidget>(nullptr, Qt::Window);
    auto* barra = new QToolBar(w.get());
    for (const char* b : {"F9", "F10", "F11", "F12", "ESC"})
        barra->addAction(QString::fromLatin1(b));
    auto* pedido = new QGridLayout;
    // Three labels to a row: k = 3 falls in row 1, column 0.
    for (int k = 0; k < 4; ++k)
        pedido->addWidget(new QLabel(textos.value(k), w.get()), k / 3, k % 3);
    auto* montos = new QGridLayout;
    const QFont grande(QStringLiteral("Courier New"), 14, QFont::Bold);
    const char* titulos[] = {"Valor...:", "Cobrado.:", "Saldo...:", "Cambio..:"};
    for (int k = 0; k < 4; ++k) {
        auto* t = new QLabel(QString::fromLatin1(titulos[k]), w.get());
        // Amounts start at index 4, each beside the title of the same k.
        auto* m = new QLabel(textos.value(4 + k), w.get());
        t->setFont(grande);
        m->setFont(grande);
        m->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        montos->addWidget(t, k, 0);
        montos->addWidget(m, k, 1);
    }
    auto* documento = new QHBoxLayout;
    documento->addWidget(new QLabel(QStringLiteral("DOCUMENTO:"), w.get()));
    auto* factura = new QRadioButton(QStringLiteral("FACTURA"), w.get());
    factura->setChecked(true);
    documento->addWidget(factura);
    documento->addStretch(1);
    documento->addWidget(new QPushButton(QStringLiteral("FACTURAR"), w.get()));
    auto* todo = new QVBoxLayout(w.get());
    todo->addWidget(barra);
    todo->addLayout(pedido);
    todo->addLayout(montos);
    todo->addLayout(documento);
    w->resize(560, 300);
    return w;
}

void BM_Ancla(benchmark::State& state)
{
    AnclaLista ancla;
    for (auto _ : state) {
        QTreeWidgetItem* it = ancla.arbol->currentItem();
        const QString serie = it->text(0), numero = it->text(1), cliente = it->text(3);
        // The same reads: the workstation's register, then the order's totals.
        QStringList textos{serie, numero, QString(), cliente};
        {
            // Each read has its own block, so its connection guard ends before the next read opens
            // the connection again.
            if (!AbrirConexion())
                std::abort();
            CierreConexion cierre;
            Recordset caja =
                Conexion.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                                      .Param(QStringLiteral("@Opcion"), Valor(QStringLiteral("42")))
                                      .Param(QStringLiteral("@IdEquipo"), Valor(NombreEquipo())));
            benchmark::DoNotOptimize(caja.Fin());
        }
        {
            if (!AbrirConexion())
                std::abort();
            CierreConexion cierre;
            Recordset rs = Conexion.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetPedidosPos"))
                                                 .Param(QStringLiteral("@OPCION"), QStringLiteral("B"))
                                                 .Param(QStringLiteral("@SERIE"), serie)
                                                 .Param(QStringLiteral("@NUMERO"), numero.toLongLong()));
            if (rs.Fin())
                std::abort();
            // Fills the slot left empty above; the next statement appends the four amounts, which
            // brings the list to eight texts.
            textos[2] = rs["fPago"].textoONada();
            textos << rs["VALOR"].aTexto() << rs["COBRADO"].aTexto() << QStringLiteral("0.00")
                   << QStringLiteral("0.00");
        }
        // Disabled while the collection window is up, and enabled again below before setFocus,
        // because Qt gives no focus to a disabled widget.
        ancla.ventana.setEnabled(false);
        std::unique_ptr<QWidget> cobro = ventanaDeCobro(textos);
        cobro->show();
        cobro->activateWindow();
        procesar();
        state.PauseTiming();
        // Destroyed with the clock paused, so teardown stays out of the anchor's time too.
        cobro.reset();
        ancla.ventana.setEnabled(true);
        ancla.ventana.activateWindow();
        ancla.arbol->setFocus();
        procesar();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Ancla)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const bool humo = bench::QuitarHumo(argc, argv);
    bench::PrepararComoElPrograma();
    // Must exist before preparar, which creates widgets.
    QApplication app(argc, argv);
    QTemporaryDir carpeta;
    preparar(carpeta.path());
    benchmark::Initialize(&argc, argv);
    bench::Razones razones;
    // The goal is 1.5: Enter on the real screen may take up to one and a half times the anchor.
    razones.Agregar("BM_EnterEnUnPedido", "BM_Ancla",
                    "Enter on an order / bare list window, the same reads and a bare collection window", 1.5);
    benchmark::RunSpecifiedBenchmarks(&razones);
    benchmark::Shutdown();
    Pantallas::descargarTodas();
    // No event loop runs at this point, so deferred deletions are delivered by hand while the
    // application object still exists. From here on lista must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool medidas = razones.Imprimir();
    return razones.Salida(medidas, humo);
}
