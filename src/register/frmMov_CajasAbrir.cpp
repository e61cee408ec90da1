/*
 * Opens a cash register with its initial fund and can print a ticket of it. Activation fetches the
 * period's id and loads the denominations; the count itself lives in conteo_, which gives both the
 * fund and the counted lines. Grabar needs a period id and an accepted count, asks for
 * confirmation, records the opening and then sends the lines under the same id. The ticket is a
 * chain of independent steps, so one that fails costs its own part and not the rest.
 */
#include "register/frmMov_CajasAbrir.h"

#include <optional>
#include <stdexcept>

#include "db/Conexion.h"
#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/printing/Impresora.h"
#include "platform/text/Formato.h"
#include "shell/CDlg.h"
#include "shell/Empresa.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

QString NombreImpresora;

namespace
{

const QString SinRespuestaApertura = QStringLiteral("El servidor no devolvio el resultado de la apertura.");
const QString SinNumeroApertura =
    QStringLiteral("No se obtuvo el numero de la apertura. Salga de esta pantalla y "
                   "vuelva a entrar para intentarlo de nuevo.");
const QString AperturaIncompleta =
    QStringLiteral("La caja quedo aperturada, pero no se grabo todo el detalle de denominaciones del "
                   "fondo inicial. Informe al supervisor.");

long long numeroDe(const QString& texto)
{
    // Grabar takes 0 to mean that there is no period id, which is how the emptied caption has to
    // come out.
    return ValorNumerico(texto).parteEntera();
}

// A step of the ticket: whatever goes wrong in it is passed over and the next one runs.
template <class F> void paso(F&& f)
{
    // An exception ends the whole of `f`, which is why the ticket gives each printed line a step
    // of its own. Only exceptions derived from std::exception are held back.
    try {
        f();
    } catch (const std::exception&) {
    }
}

} // namespace

frmMov_CajasAbrir::frmMov_CajasAbrir() : Pantalla(QStringLiteral("frmMov_CajasAbrir"))
{
    Caption(QStringLiteral("Apertura de Caja"));
    IdAperturaCierre = new Etiqueta(QStringLiteral("IdAperturaCierre"), this);
    IdAperturaCierre->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    IdAperturaCierre->setToolTip(QStringLiteral("Numero de la apertura"));
    // Copies the set of count controls into the base part of this screen. IdAperturaCierre must
    // exist before, as it is passed in, and the connections below must come after, as btActualizar
    // and btRegresar are set by this assignment.
    static_cast<PantallaConteo&>(*this) =
        CrearPantallaConteo(this, Caption(), QStringLiteral("Fondo Inicial"), IdAperturaCierre);

    connect(btActualizar, &QPushButton::clicked, this, [this] { Grabar(); });
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmMov_CajasAbrir::Load()
{
    conteo_->Reiniciar();
}

void frmMov_CajasAbrir::Activate()
{
    // The denominations are loaded even when no id was obtained; the screen can then be filled in,
    // but Grabar refuses to go on.
    CargarIdApertura();
    CargarDenominaciones();
}

void frmMov_CajasAbrir::Unload()
{
    VolverAlMenu();
}

void frmMov_CajasAbrir::CargarIdApertura()
{
    // A period id left from an earlier activation must not be sent with this one.
    IdAperturaCierre->Caption(QString());
    auto rs = Consultar(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                            .Param(QStringLiteral("@Opcion"), QStringLiteral("45")));
    // After a failed call the caption is still empty, and that keeps Grabar from sending anything.
    if (!rs)
        return;
    // Fin must be tested first: with no row there is no field to read.
    if (rs->Fin() || (*rs)["IdAperturaCierre"].esNulo()) {
        MensajeError(SinNumeroApertura);
        return;
    }
    IdAperturaCierre->Caption(TextoDeValor((*rs)["IdAperturaCierre"]));
}

void frmMov_CajasAbrir::Grabar()
{
    const QString periodo = IdAperturaCierre->Caption();
    if (numeroDe(periodo) == 0) {
        MensajeError(SinNumeroApertura);
        return;
    }
    if (!conteo_->RevisarConteo())
        return;
    if (!Dialogos::PreguntarSiNo(QStringLiteral("Desea proceder con la apertura de esta caja?"),
                                 QStringLiteral("Abrir Caja?")))
        return;

    // The opening goes first, as the lines are recorded under its period. If it is refused no line
    // is sent, and the screen stays open with the count.
    if (!EjecutarYComprobar(Comando::Procedimiento(QStringLiteral("qorSetCajas19"))
                                .Param(QStringLiteral("@OPCION"), QStringLiteral("01"))
                                .Param(QStringLiteral("@IDCAJA"), numeroDe(idCaja->Caption()))
                                .Param(QStringLiteral("@idUSUARIO"), Sesion.IdUsuario)
                                .Param(QStringLiteral("@Fondo"), conteo_->Fondo().normalizado())
                                .Param(QStringLiteral("@IdAperturaCierre"), numeroDe(periodo)),
                            SinRespuestaApertura))
        return;

    if (!grabarLineas()) {
        // The opening stands on the server; saying it succeeded would hide the missing lines.
        Dialogos::Informar(AperturaIncompleta, QStringLiteral("Apertura"));
        // The screen closes in this case too; left open, "Grabar" would send the opening a second
        // time.
        Cerrar();
        return;
    }
    Dialogos::Informar(QStringLiteral("Caja aperturada exitosamente"), QStringLiteral("Apertura"));
    Cerrar();
}

bool frmMov_CajasAbrir::grabarLineas()
{
    const long long periodo = numeroDe(IdAperturaCierre->Caption());
    // Stops at the first call that fails and takes nothing back: with three lines and a failure on
    // the second, the first has been sent and the third is not. With no counted lines the result
    // is true.
    for (const auto& linea : conteo_->LineasContadas()) {
        // The line's answer is not read; only a call that could not run stops the rest.
        if (!Consultar(Comando::Procedimiento(QStringLiteral("qorSetCajas19"))
                           .Param(QStringLiteral("@Opcion"), QStringLiteral("02"))
                           .Param(QStringLiteral("@IdAperturaCierre"), periodo)
                           .Param(QStringLiteral("@Cantidad"), linea.cantidad)
                           .Param(QStringLiteral("@IdDenominacion"), linea.idDenominacion)))
            return false;
    }
    return true;
}

void frmMov_CajasAbrir::ImprimirApertura()
{
    // The dialog opens on whatever printer is current; the ticket's printer is made current only
    // after it, so a name that is not installed leaves the current printer as it was.
    paso([] {
        CDlg dialogo; // a new one each run
        dialogo.ShowPrinter();
        if (!dialogo.Canceled())
            NombreImpresora = dialogo.DeviceName();
    });
    // NombreImpresora outlives the screen, so a cancelled dialog still prints on the printer
    // confirmed earlier in the run. The ticket is given up here only when no name has been stored
    // yet.
    if (NombreImpresora.isEmpty())
        return;
    paso([] { SeleccionarImpresora(NombreImpresora); });

    auto linea = [](const QString& texto) { paso([&] { Printer.Print(texto); }); };
    const QString blanco = QStringLiteral(" ");
    // Title and roll mode are set before the first line is printed, since they concern the whole
    // document.
    paso([this] {
        Printer.TituloDocumento(QStringLiteral("Apertura de Caja ") + idCaja->Caption());
        Printer.DocumentoDeRollo(true);
    });
    paso([] { Printer.FontName(QStringLiteral("FontB12[255]")); });
    linea(blanco);
    linea(SYSDATA.NOMCORP);
    linea(blanco);
    paso([] { Printer.FontName(QStringLiteral("FontB11[255]")); });
    linea(blanco);
    linea(blanco);
    linea(QStringLiteral("Apertura de Caja"));
    linea(blanco);
    paso([] {
        const QDateTime ahora = FechaServidor();
        // Without a valid server date the line is left out; the clock of this computer is not used
        // in its place.
        if (ahora.isValid())
            Printer.Print(QStringLiteral("Fecha: ") + FormatoFechaHora(ahora));
    });
    linea(blanco);
    linea(QStringLiteral("Caja: ") + idCaja->Caption() + QStringLiteral(" - ") + Descripcion->Caption());
    linea(blanco);
    linea(QStringLiteral("Usuario Apertura: ") + Sesion.IdUsuario);
    linea(blanco);
    linea(QStringLiteral("Fondo Inicial: ") + FormatoImporte(Fondo()));
    linea(blanco);
    // Prints the label's Tag, a value kept apart from the caption printed after "Caja: " above.
    linea(QStringLiteral("# Interno: ") + idCaja->Tag);
    // A step of its own, so the document is ended even when lines before it failed.
    paso([] { Printer.EndDoc(); });
}

} // namespace tramonta
