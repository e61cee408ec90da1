/*
 * Lists deposit slips in a grid and runs the toolbar's actions on the current row. Tag holds the
 * mode: it selects the server's list option and the buttons, and has to be set before the screen
 * is activated. Deleting, sending and validating go through cambiarEstado, which calls the server
 * and refills the grid. Importing first reads an exchange rate into Tasa, sends it with the slip's
 * id and closes the screen. The slip's id and currency travel in two hidden grid columns.
 */
#include "register/frmMov_BoletasCon.h"

#include <QVBoxLayout>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Pantallas.h"
#include "platform/text/Formato.h"
#include "register/AyudasCaja.h"
#include "register/frmMov_BoletasData.h"
#include "shell/ImportesTecleados.h"
#include "shell/Permisos.h"
#include "shell/Presentacion.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString SinTasa = QStringLiteral("El servidor no devolvió la tasa de cambio del depósito.");

} // namespace

frmMov_BoletasCon::frmMov_BoletasCon() : Pantalla(QStringLiteral("frmMov_BoletasCon"))
{
    Caption(QStringLiteral("Administracion de Boletas de Deposito"));
    Toolbar1 = new BarraHerramientas(QStringLiteral("Toolbar1"), this);
    // The mode lists for the buttons: each names the Tag value its button belongs to, and
    // AplicarModo applies them on activation. "Salir" is given no list, as it is not tied to a
    // mode.
    const QStringList I{QStringLiteral("I")}, V{QStringLiteral("V")}, X{QStringLiteral("X")};
    Toolbar1->AgregarBoton(QStringLiteral("N"), QStringLiteral("Nuevo"), QStringLiteral("Agregar Rango"), I);
    Toolbar1->AgregarBoton(QStringLiteral("E"), QStringLiteral("Eliminar"), QStringLiteral("Eliminar Rango"),
                           I);
    Toolbar1->AgregarBoton(QStringLiteral("SO"), QStringLiteral("Solicitar"),
                           QStringLiteral("Solicitar Validacion"), I);
    Toolbar1->AgregarBoton(QStringLiteral("V"), QStringLiteral("Validar"), {}, V);
    // Refusing a slip's validation has no server call: the button can be clicked and does nothing.
    Toolbar1->AgregarBoton(QStringLiteral("D"), QStringLiteral("Denegar"), {}, V);
    Toolbar1->AgregarBoton(QStringLiteral("IM"), QStringLiteral("Importar"), {}, X);
    Toolbar1->AgregarBoton(QStringLiteral("S"), QStringLiteral("Salir"), QStringLiteral("Menu Principal"));

    vsData = new Rejilla(QStringLiteral("vsData"), this);
    // Column 0 plus the thirteen of Columna, numbered 1 to 13. A column added to the enum needs
    // this count, the headings below and the row built in GetDepositos changed with it.
    vsData->FijarColumnas(14);
    vsData->FijarFilas(1);
    vsData->FijarAnchoColumna(0, 150);
    const char* encabezados[] = {"",         "IdTabla",         "IdMoneda",      "Caja",   "Fecha",
                                 "Estado",   "Moneda",          "Banco",         "Cuenta", "Boleta",
                                 "Efectivo", "Cheques Propios", "Cheques Otros", "Total"};
    // The heading's index is the column number, so the empty entry at 0 is there to keep the two
    // in step: encabezados[4] is "Fecha" and Fecha is 4.
    for (int c = 1; c <= Total; ++c) {
        vsData->FijarTexto(0, c, QString::fromLatin1(encabezados[c]));
        vsData->FijarAnchoColumna(c, 960);
    }
    vsData->FijarAnchoColumna(ChequesPropios, 1425);
    vsData->FijarAnchoColumna(ChequesOtros, 1455);
    vsData->OcultarColumna(IdTabla);
    vsData->OcultarColumna(IdMoneda);
    using A = Rejilla::Alineacion;
    vsData->AlinearColumna(Caja, A::Izquierda);
    vsData->AlinearEncabezado(Caja, A::Izquierda);
    vsData->AlinearColumna(Fecha, A::Centro);
    vsData->AlinearEncabezado(Fecha, A::Centro);
    vsData->AlinearEncabezado(Cuenta, A::Derecha);
    vsData->AlinearEncabezado(Boleta, A::Derecha);
    // Relies on the four amount columns being neighbours in Columna, Efectivo (10) to Total (13);
    // a column put between them would be formatted as an amount too.
    for (int c = Efectivo; c <= Total; ++c) {
        vsData->AlinearColumna(c, A::Derecha);
        vsData->AlinearEncabezado(c, A::Derecha);
        vsData->FormatoColumna(c, ImporteDeCelda);
    }

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Toolbar1);
    todo->addWidget(vsData, 1);
    resize(900, 420);

    connect(Toolbar1, &BarraHerramientas::botonPulsado, this, &frmMov_BoletasCon::Boton);
    // The double click is a shortcut for "Importar", so it has to test the mode itself: the
    // toolbar's mode does not reach the grid.
    connect(vsData, &Rejilla::dobleClic, this, [this] {
        if (Tag == QLatin1String("X"))
            ImportarDeposito();
    });
}

void frmMov_BoletasCon::Activate()
{
    GetDepositos();
    Toolbar1->AplicarModo(Tag);
}

void frmMov_BoletasCon::Unload()
{
    // In mode "X" the cut screen takes its focus back through the modal return.
    if (Tag != QLatin1String("X"))
        VolverAlMenu();
}

QString frmMov_BoletasCon::opcionLista() const
{
    if (Tag == QLatin1String("V"))
        return QStringLiteral("05");
    if (Tag == QLatin1String("X"))
        return QStringLiteral("10");
    // Mode "I", and also a Tag that is neither "V" nor "X", gets this list.
    return QStringLiteral("04");
}

void frmMov_BoletasCon::GetDepositos()
{
    // Cuts the grid back to its heading row before the call, so a refill does not add the slips a
    // second time, and a failed call does not leave the previous list on view.
    vsData->FijarFilas(1);
    // A failed call has been shown; the grid keeps the rows read up to there.
    EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetCajas19"))
                                       .Param(QStringLiteral("@Opcion"), opcionLista()));
        // The values follow the order of Columna from IdTabla on. idActual and ObtenerTasaDeposito
        // read the first two back by column number, so a swap here would send another id or
        // currency to the server.
        for (; !rs.Fin(); rs.Siguiente())
            vsData->AgregarFila(
                {TextoMostrado(rs["IdTabla"]), TextoMostrado(rs["IdMoneda"]), TextoMostrado(rs["Caja"]),
                 FechaDeCelda(rs["Fecha"]), TextoMostrado(rs["Estado"]), TextoMostrado(rs["Moneda"]),
                 TextoMostrado(rs["Banco"]), TextoMostrado(rs["Cuenta"]), TextoMostrado(rs["NumeroBoleta"]),
                 TextoDeCelda(rs["ValorEfe"]), TextoDeCelda(rs["ValorChp"]), TextoDeCelda(rs["ValorCho"]),
                 TextoDeCelda(rs["Total"])});
    });
    vsData->AjustarColumnas(1, Total);
}

void frmMov_BoletasCon::Boton(const QString& clave)
{
    if (clave == QLatin1String("N"))
        NuevoDeposito();
    else if (clave == QLatin1String("E"))
        EliminarDeposito();
    else if (clave == QLatin1String("SO"))
        SolicitarValidacion();
    else if (clave == QLatin1String("V"))
        ValidarDeposito();
    else if (clave == QLatin1String("IM"))
        ImportarDeposito();
    else if (clave == QLatin1String("S"))
        Cerrar();
    // "D": nothing.
}

long long frmMov_BoletasCon::idActual() const
{
    // Reads the id back from the hidden cell's text. It does not check that there is a row, so the
    // callers test HayFilaActual first.
    return ValorNumerico(vsData->Texto(vsData->FilaActual(), IdTabla)).parteEntera();
}

void frmMov_BoletasCon::NuevoDeposito()
{
    if (!ValidaCajas())
        return;
    // Nothing is refilled here: the list is activated again when the entry screen closes, and
    // Activate reads the slips anew.
    Pantallas::abrirModal(this, Pantallas::de<frmMov_BoletasData>());
}

void frmMov_BoletasCon::cambiarEstado(const QString& opcion, bool conUsuario)
{
    // The id is taken from the grid while the call is built, before GetDepositos replaces the
    // rows. The refill follows whatever the call's outcome, so a change the server did not make
    // shows as the old state.
    Comando llamada = Comando::Procedimiento(QStringLiteral("qorSetCajas19"))
                          .Param(QStringLiteral("@Opcion"), opcion)
                          .Param(QStringLiteral("@IdTabla"), idActual());
    if (conUsuario)
        // No rate is read when validating; the import sends the one it reads.
        llamada.Param(QStringLiteral("@Tasa"), Decimal())
            .Param(QStringLiteral("@IdUsuario"), Sesion.IdUsuario);
    // The answer is not read: the list shows the state the server keeps.
    Consultar(llamada);
    GetDepositos();
}

void frmMov_BoletasCon::EliminarDeposito()
{
    if (!vsData->HayFilaActual())
        return;
    if (!Dialogos::PreguntarSiNo(QStringLiteral("Desea eliminar el deposito seleccionado?"),
                                 QStringLiteral("Eliminar?")))
        return;
    // The option numbers belong to their procedure: "05" deletes in qorSetCajas19, while in
    // qorGetCajas19 it lists the slips of mode "V". In the same way "04" sends a slip for
    // validation here and lists those of mode "I" there.
    cambiarEstado(QStringLiteral("05"), false);
}

void frmMov_BoletasCon::SolicitarValidacion()
{
    if (!vsData->HayFilaActual())
        return;
    cambiarEstado(QStringLiteral("04"), false);
}

void frmMov_BoletasCon::ValidarDeposito()
{
    if (!vsData->HayFilaActual())
        return;
    cambiarEstado(QStringLiteral("06"), true);
}

bool frmMov_BoletasCon::ObtenerTasaDeposito()
{
    // The currency comes from the same current row whose id ImportarDeposito sends, so rate and
    // slip belong together.
    const QString moneda = vsData->Texto(vsData->FilaActual(), IdMoneda);
    return EjecutarOperacion([&](Operacion& op) {
        Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetTasas"))
                                       .Param(QStringLiteral("@OPCION"), QStringLiteral("A"))
                                       .Param(QStringLiteral("@DE"), moneda)
                                       .Param(QStringLiteral("@IdTipoPago"), 1LL));
        // The refusal is looked for before TASA is read, because a refusing answer carries a
        // message instead of a rate.
        if (auto rechazo = LeerRechazoErrDesc(rs, SinTasa))
            return op.MostrarError(*rechazo, QStringLiteral("ERROR"));
        const Decimal tasa = ValorNumerico(rs["TASA"]);
        // A slip imported at a rate of 0 or less would be worth nothing in the cut.
        if (tasa.signo() <= 0)
            return op.MostrarError(
                QStringLiteral("La tasa de cambio de la moneda %1 no es válida; no se importó el depósito.")
                    .arg(moneda),
                QStringLiteral("ERROR"));
        // Assigned last, once the refusal and sign tests are passed: a rate of 7.75 is stored,
        // while 0 or -1 ends in the message above and leaves Tasa as it was.
        Tasa = tasa;
    });
}

void frmMov_BoletasCon::ImportarDeposito()
{
    if (!vsData->HayFilaActual())
        return;
    // The rate has to be read first, since the call below sends Tasa. Without this return a failed
    // reading would import the slip at the rate of an earlier import, or at 0.
    if (!ObtenerTasaDeposito())
        return;
    // The answer is not read; the cut's list shows what the server imported.
    Consultar(Comando::Procedimiento(QStringLiteral("qorSetCajas19"))
                  .Param(QStringLiteral("@Opcion"), QStringLiteral("09"))
                  .Param(QStringLiteral("@Tasa"), Tasa)
                  .Param(QStringLiteral("@IdTabla"), idActual()));
    Cerrar();
}

} // namespace tramonta
