#include "collections/frmMov_CobrosScan.h"

#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "collections/frmMov_CobrosCon.h"
#include "collections/frmMov_CobrosData.h"
#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "shell/FiltrosTeclado.h"
#include "shell/PendientesDeCaja.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

bool NumeroPedidoValido(const QString& texto)
{
    return ValorNumerico(texto) <= Decimal(static_cast<long long>(std::numeric_limits<int>::max()));
}

std::optional<PedidoACobrar> LeerPedidoACobrar(const QString& serie, const QString& numero)
{
    Operacion op;
    if (!op.Abierta())
        return std::nullopt;
    PedidoACobrar pedido;
    try {
        Recordset rs =
            op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetPedidosPos"))
                            .Param(QStringLiteral("@Opcion"), QStringLiteral("05"))
                            .Param(QStringLiteral("@Serie"), serie)
                            .Param(QStringLiteral("@Numero"), ValorNumerico(numero).parteEntera()));
        if (rs.Fin()) {
            pedido.error = QStringLiteral("No se encontro el pedido %1-%2").arg(serie, numero);
        } else {
            pedido.error = TextoMostrado(rs["error"]);
            pedido.cliente = TextoMostrado(rs["tNombre"]);
        }
    } catch (const ErrorBaseDatos& e) {
        pedido.error = e.mensaje();
    }
    return pedido;
}

std::optional<bool> PendienteEnCaja(const QString& caja, const QString& serie, long long numero)
{
    auto rs = Consultar(ConsultaPendientesDeCaja(caja));
    if (!rs)
        return std::nullopt;
    if (const auto rechazo = RechazoPendientesDeCaja(*rs)) {
        MensajeError(*rechazo);
        return std::nullopt;
    }
    for (; !rs->Fin(); rs->Siguiente()) {
        const PedidoDeCaja p = PedidoDeLaFila(*rs);
        if (p.serie.compare(serie.trimmed(), Qt::CaseInsensitive) == 0 && p.numero == numero)
            return true;
    }
    return false;
}

void SalirDeBusqueda(Pantalla* busqueda, bool pedidoSeleccionado)
{
    if (pedidoSeleccionado) {
        if (auto* cobro = Pantallas::cargada<frmMov_CobrosData>()) {
            // The pending orders stay disabled until the collection screen closes.
            Pantallas::traspasar(busqueda, cobro);
            cobro->Mostrar();
            return;
        }
    }
    // Opened from the pending orders, the layer gives them back (enabled, focused, refreshing);
    // opened any other way, they are given back here.
    if (busqueda->Llamador())
        return;
    if (auto* pendientes = Pantallas::cargada<frmMov_CobrosCon>()) {
        pendientes->setEnabled(true);
        pendientes->DarFoco();
        pendientes->tRefresh->start();
    }
}

frmMov_CobrosScan::frmMov_CobrosScan() : Pantalla(QStringLiteral("frmMov_CobrosScan"))
{
    Caption(QStringLiteral("Seleccionar Pedido"));

    Serie = new Etiqueta(QStringLiteral("Serie"), this);
    Numero = new CajaTexto(QStringLiteral("Numero"), this);
    Numero->setMaxLength(10);
    // A longer paste is taken whole, to be refused, never cut into another number.
    Numero->PegarEntero(true);
    Numero->FiltroTecla = FiltroEnteros;
    Label1 = new Etiqueta(QStringLiteral("Label1"), this,
                          QStringLiteral("Presione Enter para buscar pedido Escape para cerrar"));
    const QFont grande(QStringLiteral("Arial"), 16, QFont::Bold);
    Serie->setFont(grande);
    Numero->setFont(grande);

    auto* pedido = new QHBoxLayout;
    pedido->addWidget(Serie);
    pedido->addWidget(Numero, 1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(pedido);
    todo->addWidget(Label1);
    resize(420, 110);
}

void frmMov_CobrosScan::Load()
{
    PedidoSeleccionado = false;
    CargarSerie();
}

void frmMov_CobrosScan::CargarSerie()
{
    QString serie, falla;
    {
        Operacion op;
        if (!op.Abierta())
            return;
        try {
            Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetCajas19"))
                                           .Param(QStringLiteral("@Opcion"), QStringLiteral("24")));
            if (rs.Fin())
                falla = QStringLiteral("No se encontro la serie de pedidos de la caja");
            else
                serie = TextoMostrado(rs["Serie"]);
            rs.Cerrar();
        } catch (const ErrorBaseDatos& e) {
            // The screen opens all the same: the pending orders are waiting for it.
            falla = e.mensaje();
        }
    }
    Serie->Caption(serie);
    if (!falla.isEmpty())
        MensajeError(falla);
}

void frmMov_CobrosScan::KeyPress(Tecla& tecla)
{
    if (tecla.control != Numero)
        return;
    if (tecla.caracter == QChar(TeclaEscape)) {
        tecla.caracter = QChar(0);
        Cerrar();
    } else if (tecla.caracter == QChar(TeclaEnter)) {
        tecla.caracter = QChar(0);
        BuscarPedido();
    }
}

void frmMov_CobrosScan::BuscarPedido()
{
    const QString numero = Numero->text();
    if (numero.trimmed().isEmpty())
        return;
    auto seleccionarNumero = [this] {
        Numero->setFocus();
        Numero->setSelection(0, int(Numero->text().size()));
    };
    // A paste is taken only as typed keys could have written it: digits alone, within the box. Read
    // as the old runtime's Val, "&H3E9" or "1e3" would open another order than the one shown.
    const bool tecleable =
        numero.size() <= Numero->maxLength() &&
        std::all_of(numero.cbegin(), numero.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!tecleable || !NumeroPedidoValido(numero)) {
        MensajeError(TextoNumeroNoValido);
        seleccionarNumero();
        return;
    }
    auto pedido = LeerPedidoACobrar(Serie->Caption(), numero);
    if (!pedido)
        return;
    if (!pedido->error.isEmpty()) {
        MensajeError(pedido->error);
        seleccionarNumero();
        return;
    }
    // The series searched in is the one the server gives this workstation, which may be another
    // register's when several are open on it: only an order waiting at the register the list shows
    // is collected from it (at another it would be missing from its register's cut).
    const QString caja = IdCajaCobro();
    if (!caja.isEmpty()) {
        const auto pendiente = PendienteEnCaja(caja, Serie->Caption(), ValorNumerico(numero).parteEntera());
        if (!pendiente)
            return;
        if (!*pendiente) {
            MensajeError(QStringLiteral("El pedido %1-%2 no esta pendiente de cobro en esta caja (%3): "
                                        "cobrelo desde la lista de su caja")
                             .arg(Serie->Caption(), numero, caja));
            seleccionarNumero();
            return;
        }
    }
    // The number goes on exactly as typed, leading zeros included.
    EntregarPedidoACobro(Serie->Caption(), numero, pedido->cliente);
    PedidoSeleccionado = true;
    Cerrar();
}

void frmMov_CobrosScan::Unload()
{
    SalirDeBusqueda(this, PedidoSeleccionado);
}

} // namespace tramonta
