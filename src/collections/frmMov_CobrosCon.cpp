#include "collections/frmMov_CobrosCon.h"

#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "catalogs/AnchosColumnas.h"
#include "collections/frmMov_CobrosData.h"
#include "collections/frmMov_CobrosScan.h"
#include "collections/frmMov_CobrosSearch.h"
#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "shell/PendientesDeCaja.h"
#include "shell/Permisos.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString CodigoLista = QStringLiteral("-CCC");

} // namespace

PantallasDelCobro PantallasCobroDelPrograma()
{
    return {EntregarPedidoACobro, [] { return Pantallas::de<frmMov_CobrosScan>(); },
            [] { return Pantallas::de<frmMov_CobrosSearch>(); }};
}

PantallasDelCobro& PantallasCobro()
{
    static PantallasDelCobro p = PantallasCobroDelPrograma();
    return p;
}

frmMov_CobrosCon::frmMov_CobrosCon() : Pantalla(QStringLiteral("frmMov_CobrosCon"))
{
    Caption(QStringLiteral("Pedidos pendientes de cobro"));

    lvData = new Lista(QStringLiteral("lvData"), this);
    lvData->AgregarColumna(QStringLiteral("SERIE"), 800, QStringLiteral("C1"));
    lvData->AgregarColumna(QStringLiteral("NUMERO"), 1100, QStringLiteral("C2"));
    lvData->AgregarColumna(QStringLiteral("FECHA"), 2600, QStringLiteral("C3"));
    lvData->AgregarColumna(QStringLiteral("CLIENTE"), 3000, QStringLiteral("C4"));
    lvData->AgregarColumna(QStringLiteral("MONEDA"), 900, QStringLiteral("C5"));
    lvData->AgregarColumna(QStringLiteral("VALOR"), 1300, QStringLiteral("C6"), Qt::AlignRight);
    // Whatever changes the list's rows, the next reload compares them again.
    QAbstractItemModel* filasLista = lvData->model();
    const auto cambio = [this] { listaAlDia_ = false; };
    connect(filasLista, &QAbstractItemModel::rowsInserted, this, cambio);
    connect(filasLista, &QAbstractItemModel::rowsRemoved, this, cambio);
    connect(filasLista, &QAbstractItemModel::rowsMoved, this, cambio);
    connect(filasLista, &QAbstractItemModel::dataChanged, this, cambio);
    connect(filasLista, &QAbstractItemModel::modelReset, this, cambio);
    connect(filasLista, &QAbstractItemModel::layoutChanged, this, cambio);

    cActualizar = Nombrado(new QPushButton(QStringLiteral("Actualizar"), this), "cActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");
    Label2 = new Etiqueta(QStringLiteral("Label2"), this, QStringLiteral("[F1] Buscar Pedido por No."));
    Label3 = new Etiqueta(QStringLiteral("Label3"), this, QStringLiteral("[F2] Buscar Pedido por TURNO/DPI"));
    Label1 = new Etiqueta(QStringLiteral("Label1"), this,
                          QStringLiteral("[F12] Liberar Pedido para poder ser modificado por ventas"));
    tRefresh = new QTimer(this);
    tRefresh->setObjectName(QStringLiteral("tRefresh"));
    tRefresh->setInterval(IntervaloRefresco);

    connect(cActualizar, &QPushButton::clicked, this, [this] { CargarPendientes(); });
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
    connect(tRefresh, &QTimer::timeout, this, &frmMov_CobrosCon::alVencer);

    auto* teclas = new QVBoxLayout;
    teclas->addWidget(Label2);
    teclas->addWidget(Label3);
    teclas->addWidget(Label1);
    auto* pie = new QHBoxLayout;
    pie->addLayout(teclas, 1);
    pie->addWidget(cActualizar);
    pie->addWidget(btRegresar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lvData, 1);
    todo->addLayout(pie);
    // Wide enough for six columns of at least an inch with the demo's dates and customers.
    resize(840, 480);
}

frmMov_CobrosCon::~frmMov_CobrosCon()
{
    // The list is destroyed after this screen's own members, and empties its rows as it goes.
    disconnect(lvData->model(), nullptr, this, nullptr);
}

void frmMov_CobrosCon::Load()
{
    LeerAnchosColumnas(lvData, CodigoLista);
    // The widths the designs give were made for another font: a column not sized yet fits its texts.
    AjustarAnchosAlContenido(lvData, CodigoLista);
    tRefresh->start();
}

void frmMov_CobrosCon::Activate()
{
    CargarPendientes();
}

void frmMov_CobrosCon::Unload()
{
    EscribirAnchosColumnas(lvData, CodigoLista);
    tRefresh->stop();
    VolverAlMenu();
}

void frmMov_CobrosCon::CargarPendientes()
{
    recargar(false);
}

void frmMov_CobrosCon::recargar(bool enSilencio)
{
    // No tick may start another reload while a box of this one is up; a running refresh goes on
    // afterwards, a paused one stays paused.
    struct Pausa {
        frmMov_CobrosCon* p;
        bool corria;
        ~Pausa()
        {
            if (corria && p->Cargada())
                p->tRefresh->start();
        }
    } pausa{this, tRefresh->isActive()};
    tRefresh->stop();

    const Comando consulta = ConsultaPendientesDeCaja(Tag);
    const LectorRechazo negativa = RechazoPendientesDeCaja;
    // Over a back end that hands the rows raw, each is compared with the last answer's as it comes.
    LecturaPedidos lectura(pedidos_);
    Resultado<Recordset> respuesta = Falla{};
    if (enSilencio) {
        // A tick: an unreachable server must not put a box up every few seconds and block the till,
        // so the connection is one of its own, opened without a word.
        respuesta = ConsultarEnSilencio(consulta, lectura, negativa);
    } else {
        Operacion op;
        if (!op.Abierta())
            return;
        respuesta = op.Intentar(consulta, lectura, negativa);
    }
    if (respuesta && lectura.Empezada())
        if (const std::optional<QString> rechazo = lectura.Rechazo())
            respuesta = Falla{*rechazo, true};
    if (!respuesta) {
        // A failed call or an unusable answer is passed over: the next tick tries again. A refusal
        // closes the screen, once; the refresh stays stopped.
        if (!respuesta.falla().rechazo)
            return;
        pausa.corria = false;
        MensajeError(respuesta.error());
        Cerrar();
        return;
    }
    try {
        if (lectura.Empezada())
            pedidos_.Leer(lectura);
        else
            pedidos_.Leer(*respuesta);
    } catch (const ErrorBaseDatos&) {
        return;
    } catch (const ErrorRutina&) {
        return;
    }
    mostrarFilas();
}

void frmMov_CobrosCon::mostrarFilas()
{
    // The list is brought to the answer without being rebuilt: orders that left are taken out,
    // orders that stay keep their row (rewritten only where a value changed), new orders are put in
    // at their place. When the list still shows the last answer only the rows that the answer
    // changed are looked at; otherwise every row is, and a changed order of rows rewrites the rows
    // from there on. The view keeps its scroll position and the highlight follows its order.
    const int antes = lvData->Seleccionado();
    const int n = pedidos_.Filas();
    // The same answer on a list that still shows it, with its highlight: nothing to do.
    if (pedidos_.IgualQueAntes() && listaAlDia_ && antes >= 0 && lvData->Cantidad() == n)
        return;
    auto clave = [](const QString& serie, const QString& numero) { return serie + QChar(0x1f) + numero; };
    const QString serieElegida = antes >= 0 ? lvData->Texto(antes, 0) : QString();
    const QString numeroElegido = antes >= 0 ? lvData->Texto(antes, 1) : QString();

    // The rows of the list [desde, fin) become the answer's rows [desde, desde + nuevas).
    const PedidosPendientes::Cambio cambio = pedidos_.UltimoCambio();
    PedidosPendientes::Cambio c{0, lvData->Cantidad(), n};
    if (listaAlDia_ && lvData->Cantidad() == n - cambio.nuevas + cambio.viejas)
        c = cambio;
    const int desde = c.desde;
    int fin = desde + c.viejas;

    // The answer's orders there, made only once a row of the list is not the answer's at its place.
    QSet<QString> nuevas;
    bool hechas = false;
    const auto sigue = [&](int j) {
        if (!hechas) {
            nuevas.reserve(c.nuevas);
            for (int i = desde; i < desde + c.nuevas; ++i) {
                const auto [serie, numero] = pedidos_.SerieNumero(i);
                nuevas.insert(clave(serie, numero));
            }
            hechas = true;
        }
        return nuevas.contains(clave(lvData->Texto(j, 0), lvData->Texto(j, 1)));
    };

    int j = desde; // the list's row that answers to the answer's row i
    int i = desde;
    for (; i < desde + c.nuevas && j < fin; ++i, ++j) {
        const QStringList& f = pedidos_.Textos(i);
        int quitar = 0;
        while (j + quitar < fin &&
               !(lvData->Texto(j + quitar, 0) == f.at(0) && lvData->Texto(j + quitar, 1) == f.at(1)) &&
               !sigue(j + quitar))
            ++quitar;
        if (quitar > 0) {
            lvData->QuitarItems(j, quitar);
            fin -= quitar;
            if (j == fin)
                break;
        }
        for (int k = 0; k < f.size(); ++k)
            if (lvData->Texto(j, k) != f.at(k))
                lvData->FijarTexto(j, k, f.at(k));
    }
    if (j < fin)
        lvData->QuitarItems(j, fin - j);
    if (i < desde + c.nuevas) {
        const int cuantos = desde + c.nuevas - i;
        lvData->InsertarItems(j, cuantos, pedidos_.Entrantes(i, cuantos));
    }
    listaAlDia_ = true;
    if (n == 0)
        return;

    int destino = 0;
    if (antes >= 0) {
        destino = std::min(antes, n - 1);
        const auto elegida = [&](int k) {
            if (k < 0 || k >= n)
                return false;
            const auto [serie, numero] = pedidos_.SerieNumero(k);
            return serie == serieElegida && numero == numeroElegido;
        };
        // Its order is most often still at its place, or moved by the rows taken out or put in above.
        const int movida = antes >= desde + c.viejas ? antes - c.viejas + c.nuevas : antes;
        if (elegida(antes)) {
            destino = antes;
        } else if (elegida(movida)) {
            destino = movida;
        } else {
            for (int k = 0; k < n; ++k)
                if (elegida(k)) {
                    destino = k;
                    break;
                }
        }
    }
    if (lvData->Seleccionado() != destino)
        lvData->Seleccionar(destino);
}

void frmMov_CobrosCon::alVencer()
{
    // The reload stops the timer for its span and starts it again when the screen stays.
    recargar(true);
}

void frmMov_CobrosCon::reanudar()
{
    if (Cargada())
        tRefresh->start();
}

void frmMov_CobrosCon::KeyDown(Tecla& tecla)
{
    // A disabled screen takes no input while a screen it opened is open.
    if (!isEnabled())
        return;
    if (tecla.control == lvData)
        tRefresh->stop();
}

void frmMov_CobrosCon::KeyPress(Tecla& tecla)
{
    if (!isEnabled())
        return;
    if (tecla.control == lvData && tecla.caracter == QChar(13)) {
        tecla.caracter = QChar(0);
        entregarPedido();
    }
}

void frmMov_CobrosCon::KeyUp(Tecla& tecla)
{
    if (!isEnabled())
        return;
    if (tecla.control != lvData)
        return;
    if (tecla.Es(Qt::Key_F1)) {
        abrirBusqueda(PantallasCobro().CobrosScan);
    } else if (tecla.Es(Qt::Key_F2)) {
        abrirBusqueda(PantallasCobro().CobrosSearch);
    } else {
        if (tecla.Es(Qt::Key_F12))
            liberarPedido();
        reanudar();
    }
}

void frmMov_CobrosCon::entregarPedido()
{
    if (!ValidaEquipoCaja()) {
        // The refusal box took the key's release, which would have restarted the refresh.
        reanudar();
        return;
    }
    if (lvData->Cantidad() == 0)
        return;
    tRefresh->stop();
    const int fila = lvData->Seleccionado();
    const auto& abrir = PantallasCobro().CobrosData;
    if (!abrir) {
        Dialogos::Informar(TextoPantallaNoDisponible, Dialogos::TituloPrograma);
        reanudar();
        return;
    }
    abrirHija(abrir(lvData->Texto(fila, 0), lvData->Texto(fila, 1), lvData->Texto(fila, 3)));
}

void frmMov_CobrosCon::abrirBusqueda(const std::function<Pantalla*()>& abrir)
{
    tRefresh->stop();
    if (!abrir) {
        Dialogos::Informar(TextoPantallaNoDisponible, Dialogos::TituloPrograma);
        reanudar();
        return;
    }
    abrirHija(abrir());
}

void frmMov_CobrosCon::abrirHija(Pantalla* hija)
{
    if (!hija) {
        reanudar();
        return;
    }
    // The child's every close path enables this screen and focuses it (the activation reloads the
    // list); the refresh runs again from then on.
    Pantallas::abrirModal(this, hija, [this] { reanudar(); });
}

QString TextoPedidoConPagos(const QString& serie, long long numero, const Decimal& cobrado)
{
    return QStringLiteral(
               "El pedido %1-%2 tiene pagos registrados por %3: no se puede liberar para ventas "
               "mientras tenga pagos. La caja que los recibio debe facturarlo o limpiar sus pagos (F9).")
        .arg(serie)
        .arg(numero)
        .arg(FormatoImporte(cobrado));
}

void frmMov_CobrosCon::liberarPedido()
{
    if (lvData->Cantidad() == 0)
        return;
    const int fila = lvData->Seleccionado();
    const QString serie = lvData->Texto(fila, 0);
    const long long numero = ValorNumerico(lvData->Texto(fila, 1)).parteEntera();
    // An order with a payment is not handed back: sales could change it under money taken for it,
    // and the till that took it could no longer invoice it. Its payments are read first.
    bool conPagos = false;
    const bool leido = EjecutarOperacion([&](Operacion& op) {
        const auto totales = ReleerTotalesPedido(op, serie, numero);
        if (!totales || totales->cobrado.signo() <= 0)
            return;
        conPagos = true;
        op.MostrarError(TextoPedidoConPagos(serie, numero, totales->cobrado));
    });
    if (leido && !conPagos) {
        Operacion op(QStringLiteral("S"));
        if (!op.Abierta())
            return;
        try {
            op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorSetPedidosPos"))
                            .Param(QStringLiteral("@OPCION"), Valor(QStringLiteral("C")))
                            .Param(QStringLiteral("@SERIE"), Valor(serie))
                            .Param(QStringLiteral("@NUMERO"), Valor(numero)));
        } catch (const ErrorBaseDatos& e) {
            // The server's refusal (another till's payment came first) is told; the reload shows
            // whether the order left the list.
            op.MostrarError(e.mensaje());
        }
    }
    CargarPendientes();
}

} // namespace tramonta
