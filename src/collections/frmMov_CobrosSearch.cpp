/*
 * Looks up a web order through its turn and passes that order on to be collected. Each activation
 * reads the register's order series and the day's serial, which together form the prefix put
 * before a typed turn number. A search by turn or by DPI builds its own command, and one shared
 * routine runs it, fills the result labels and decides whether Facturar is enabled. Facturar takes
 * the series and number from those labels, checks the order with the server, hands it over and
 * closes the screen. PedidoSeleccionado is set just before closing, because Unload uses it to
 * choose which screen comes next.
 */
#include "collections/frmMov_CobrosSearch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>

#include "collections/frmMov_CobrosData.h"
#include "collections/frmMov_CobrosScan.h"
#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "shell/FiltrosTeclado.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

// A value shown as text: the server's own form, nothing for a Null.
QString texto(const Recordset& rs, const char* columna)
{
    // TextoMostrado gives the column as display text, so the caller can keep it after the
    // recordset is closed.
    return TextoMostrado(rs[columna]);
}

} // namespace

// Builds both tabs, the result grid and the button. No data is read here: the prefix and the
// series arrive with the first activation.
frmMov_CobrosSearch::frmMov_CobrosSearch() : Pantalla(QStringLiteral("frmMov_CobrosSearch"))
{
    Caption(QStringLiteral("Busqueda de turnos web"));

    SSTab1 = Nombrado(new QTabWidget(this), "SSTab1");
    auto* pestanaTurno = new QWidget;
    Label9 = new Etiqueta(QStringLiteral("Label9"), pestanaTurno,
                          QStringLiteral("Ingrese el número de turno a buscar y presione Enter"));
    Label8 = new Etiqueta(QStringLiteral("Label8"), pestanaTurno, QStringLiteral("TURNO:"));
    Serializado = new Etiqueta(QStringLiteral("Serializado"), pestanaTurno);
    Turno = new CajaTexto(QStringLiteral("Turno"), pestanaTurno);
    // Four characters hold only the turn's own digits, since the prefix sits in the label beside
    // the box and is joined on when searching.
    Turno->setMaxLength(4);
    auto* filaTurno = new QHBoxLayout;
    filaTurno->addWidget(Label8);
    filaTurno->addWidget(Serializado);
    filaTurno->addWidget(Turno, 1);
    auto* capaTurno = new QVBoxLayout(pestanaTurno);
    capaTurno->addWidget(Label9);
    capaTurno->addLayout(filaTurno);
    SSTab1->addTab(pestanaTurno, QStringLiteral("[F2] Buscar por Turno"));

    auto* pestanaDpi = new QWidget;
    Label10 = new Etiqueta(QStringLiteral("Label10"), pestanaDpi,
                           QStringLiteral("Ingrese el número de DPI a buscar y presione Enter"));
    Label1 = new Etiqueta(QStringLiteral("Label1"), pestanaDpi, QStringLiteral("DPI:"));
    DPI = new CajaTexto(QStringLiteral("DPI"), pestanaDpi);
    DPI->setMaxLength(13);
    auto* filaDpi = new QHBoxLayout;
    filaDpi->addWidget(Label1);
    filaDpi->addWidget(DPI, 1);
    auto* capaDpi = new QVBoxLayout(pestanaDpi);
    capaDpi->addWidget(Label10);
    capaDpi->addLayout(filaDpi);
    SSTab1->addTab(pestanaDpi, QStringLiteral("[F3]  Buscar por DPI"));

    // Both boxes take whole-number keys only and select their text on focus, so a new number typed
    // over an old one replaces it.
    for (CajaTexto* caja : {Turno, DPI}) {
        caja->FiltroTecla = FiltroEnteros;
        caja->SeleccionarAlEnfocar(true);
    }

    Label2 = new Etiqueta(QStringLiteral("Label2"), this, QStringLiteral("TURNO:"));
    lTurno = new Etiqueta(QStringLiteral("lTurno"), this);
    Label3 = new Etiqueta(QStringLiteral("Label3"), this, QStringLiteral("NOMBRE:"));
    lNombre = new Etiqueta(QStringLiteral("lNombre"), this);
    Label4 = new Etiqueta(QStringLiteral("Label4"), this, QStringLiteral("DPI:"));
    lDPI = new Etiqueta(QStringLiteral("lDPI"), this);
    Label5 = new Etiqueta(QStringLiteral("Label5"), this, QStringLiteral("FECHA:"));
    lFecha = new Etiqueta(QStringLiteral("lFecha"), this);
    Label6 = new Etiqueta(QStringLiteral("Label6"), this, QStringLiteral("HORA:"));
    lHora = new Etiqueta(QStringLiteral("lHora"), this);
    Label7 = new Etiqueta(QStringLiteral("Label7"), this, QStringLiteral("PEDIDO:"));
    Serie = new Etiqueta(QStringLiteral("Serie"), this);
    Numero = new Etiqueta(QStringLiteral("Numero"), this);
    Facturar = Nombrado(new QPushButton(QStringLiteral("Facturar"), this), "Facturar");

    // Each single-value row spans columns 1 and 2. The order row is added apart because it needs
    // both columns, one for the series and one for the number.
    auto* resultado = new QGridLayout;
    int fila = 0;
    for (auto [titulo, valor] :
         {std::pair{Label2, lTurno}, std::pair{Label3, lNombre}, std::pair{Label4, lDPI},
          std::pair{Label5, lFecha}, std::pair{Label6, lHora}}) {
        resultado->addWidget(titulo, fila, 0);
        resultado->addWidget(valor, fila, 1, 1, 2);
        ++fila;
    }
    resultado->addWidget(Label7, fila, 0);
    resultado->addWidget(Serie, fila, 1);
    resultado->addWidget(Numero, fila, 2);
    resultado->setColumnStretch(2, 1);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(Facturar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(SSTab1);
    todo->addLayout(resultado);
    todo->addLayout(pie);
    resize(480, 340);

    connect(Facturar, &QPushButton::clicked, this, &frmMov_CobrosSearch::FacturarTurno);
}

// Every activation starts again on the turn tab with Facturar disabled, so an order can be handed
// over only after a new search. Result labels from an earlier search are not cleared here.
void frmMov_CobrosSearch::Activate()
{
    SSTab1->setCurrentIndex(0);
    Turno->setFocus();
    CargarSerializado();
    Facturar->setEnabled(false);
    PedidoSeleccionado = false;
}

// Reads the register's series first, then the serial for the server's date, and joins them into
// the turn prefix. A missing register skips the second read. If a connection does not open or the
// server's date is not valid, the method returns early and leaves SeriePedido and the prefix as
// they were.
void frmMov_CobrosSearch::CargarSerializado()
{
    QString falla;
    QString serie, serial;
    bool leido = false;
    try {
        {
            Operacion op;
            if (!op.Abierta())
                return;
            Recordset rs = op.Ejecutar(
                Comando::Sentencia(QStringLiteral("SELECT SeriePedido FROM Cajas WHERE IdCaja = @IdCaja"))
                    .Param(QStringLiteral("@IdCaja"), ValorNumerico(IdCajaCobro()).parteEntera()));
            if (rs.Fin())
                falla = QStringLiteral("No se encontro la caja %1").arg(IdCajaCobro());
            else
                serie = TextoMostrado(rs["SeriePedido"]);
            rs.Cerrar();
        }
        // The first operation has ended with its block by now, so it is not held while the date is
        // asked for and the second one opens. The day comes from the server, not from this
        // workstation's clock.
        if (falla.isEmpty()) {
            const QDateTime hoy = FechaServidor();
            if (!hoy.isValid())
                return;
            Operacion op;
            if (!op.Abierta())
                return;
            Recordset rs = op.Ejecutar(
                Comando::Procedimiento(QStringLiteral("qorGetSerialFecha"))
                    .Param(QStringLiteral("@Fecha"), hoy.date().toString(QStringLiteral("yyyy-MM-dd"))));
            if (rs.Fin()) {
                falla = QStringLiteral("No se encontro el serializado de turnos del dia");
            } else {
                serial = TextoMostrado(rs["Serializado"]);
                leido = true;
            }
            rs.Cerrar();
        }
    } catch (const ErrorBaseDatos& e) {
        falla = e.mensaje();
    }
    // The series is kept even when the serial could not be read, because the search by DPI needs
    // only the series.
    SeriePedido = serie;
    // Without the day's serial no turn can be named: the prefix stays empty.
    Serializado->Caption(leido ? serie + QLatin1Char('-') + serial + QLatin1Char('-') : QString());
    if (!falla.isEmpty())
        MensajeError(falla);
}

// The typed digits are sent exactly as entered after the prefix, so leading zeros count.
void frmMov_CobrosSearch::BuscarTurno()
{
    buscar(Comando::Procedimiento(QStringLiteral("qorGetTurnosGel"))
               .Param(QStringLiteral("@Opcion"), QStringLiteral("01"))
               .Param(QStringLiteral("@Turno"), Serializado->Caption() + Turno->text()));
}

// The document number is searched together with the register's order series, so SeriePedido must
// have been loaded by an activation before this runs.
void frmMov_CobrosSearch::BuscarDPI()
{
    buscar(Comando::Procedimiento(QStringLiteral("qorGetTurnosGel"))
               .Param(QStringLiteral("@Opcion"), QStringLiteral("02"))
               .Param(QStringLiteral("@DPI"), DPI->text())
               .Param(QStringLiteral("@Serie"), SeriePedido));
}

// Runs either search and sorts the answer into three cases. No row, ErrNum 1 or a database error
// is a refusal: the labels are emptied. A row with text in Error is shown, but Facturar stays
// disabled. A row without that text enables Facturar and gives it the focus.
void frmMov_CobrosSearch::buscar(const Comando& comando)
{
    bool negado = false;
    QString mensaje;
    // The answer is copied into plain strings so that labels and message boxes are handled after
    // the operation has ended, not while it is open.
    std::array<QString, 7> valores;
    {
        Operacion op;
        if (!op.Abierta())
            return;
        try {
            Recordset rs = op.Ejecutar(comando);
            if (rs.Fin()) {
                negado = true;
                mensaje = QStringLiteral("No se encontro el turno");
            } else if (ValorNumerico(rs["ErrNum"]) == Decimal(1)) {
                negado = true;
                mensaje = texto(rs, "Error");
            } else {
                // The order of these seven values must match destinos below, since they are paired
                // by index. A column added to one has to be added to the other at the same place.
                valores = {texto(rs, "Turno"),      texto(rs, "Nombre"),    texto(rs, "Dpi"),
                           texto(rs, "FechaTurno"), texto(rs, "HoraTurno"), texto(rs, "Serie"),
                           texto(rs, "Numero")};
                mensaje = texto(rs, "Error");
            }
            rs.Cerrar();
        } catch (const ErrorBaseDatos& e) {
            negado = true;
            mensaje = e.mensaje();
        }
    }
    if (negado) {
        MensajeError(mensaje);
        limpiarResultado();
        Facturar->setEnabled(false);
        return;
    }
    Etiqueta* destinos[] = {lTurno, lNombre, lDPI, lFecha, lHora, Serie, Numero};
    for (size_t i = 0; i < valores.size(); ++i)
        destinos[i]->Caption(valores[i]);
    // The labels are already filled at this point, so the cashier sees which turn the server's
    // message is about.
    if (!mensaje.isEmpty()) {
        MensajeError(mensaje);
        Facturar->setEnabled(false);
        return;
    }
    Facturar->setEnabled(true);
    Facturar->setFocus();
}

void frmMov_CobrosSearch::limpiarResultado()
{
    for (Etiqueta* e : {lTurno, lNombre, lDPI, lFecha, lHora, Serie, Numero})
        e->Caption(QString());
}

// Takes the order from the result labels and asks the server about it again before handing it
// over, because its state may have changed since the search.
void frmMov_CobrosSearch::FacturarTurno()
{
    // The method is public and can be called without a click, so it checks the button's state
    // itself.
    if (!Facturar->isEnabled())
        return;
    const QString serie = Serie->Caption();
    const QString numero = Numero->Caption();
    // Starts out refused, and only a number within the range of an int replaces this with the
    // server's answer. 2147483648, for example, is turned down without a call to the server.
    PedidoACobrar pedido{TextoNumeroNoValido, {}};
    if (NumeroPedidoValido(numero)) {
        auto leido = LeerPedidoACobrar(serie, numero);
        // The reason has already been shown when nothing comes back, so the screen just stays open
        // with its result.
        if (!leido)
            return;
        pedido = *leido;
    }
    if (!pedido.error.isEmpty()) {
        MensajeError(pedido.error);
        cajaDeBusqueda()->setFocus();
        return;
    }
    // The customer is the order's, not the turn's name.
    EntregarPedidoACobro(serie, numero, pedido.cliente);
    // Must come before Cerrar, as Unload would otherwise treat the search as abandoned and bring
    // back the pending orders.
    PedidoSeleccionado = true;
    Cerrar();
}

CajaTexto* frmMov_CobrosSearch::cajaDeBusqueda() const
{
    return SSTab1->currentIndex() == 1 ? DPI : Turno;
}

// Focus and selection are set here as well as the tab, so pressing F2 or F3 on the tab already
// shown still readies its box for a new number.
void frmMov_CobrosSearch::mostrarPestana(int pestana)
{
    SSTab1->setCurrentIndex(pestana);
    CajaTexto* caja = cajaDeBusqueda();
    caja->setFocus();
    caja->SeleccionarTodo();
}

void frmMov_CobrosSearch::KeyUp(Tecla& tecla)
{
    if (tecla.Es(Qt::Key_F2))
        mostrarPestana(0);
    else if (tecla.Es(Qt::Key_F3))
        mostrarPestana(1);
}

// Escape works in two steps: from Facturar it goes back to the search box, and from the box it
// closes the screen. Keys handled here have their character set to 0 so that they are not
// processed further.
void frmMov_CobrosSearch::KeyPress(Tecla& tecla)
{
    if (tecla.control == Facturar) {
        if (tecla.caracter == QChar(TeclaEscape)) {
            tecla.caracter = QChar(0);
            cajaDeBusqueda()->setFocus();
        }
        // Other keys on the button are left untouched, Enter included.
        return;
    }
    if (tecla.control != Turno && tecla.control != DPI)
        return;
    if (tecla.caracter == QChar(TeclaEscape)) {
        tecla.caracter = QChar(0);
        Cerrar();
    } else if (tecla.caracter == QChar(TeclaEnter)) {
        tecla.caracter = QChar(0);
        if (tecla.control == Turno)
            BuscarTurno();
        else
            BuscarDPI();
    }
}

// Runs however the screen is closed. With an order handed over the collection screen is shown if
// it is loaded; otherwise control goes back to the pending orders.
void frmMov_CobrosSearch::Unload()
{
    SalirDeBusqueda(this, PedidoSeleccionado);
}

} // namespace tramonta
