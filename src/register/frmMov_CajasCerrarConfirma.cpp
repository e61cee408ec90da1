/*
 * Shows the register closing that awaits confirmation, with its backing documents, and sends the
 * confirmation to the server. The first activation after a load reads the closing and keeps its
 * period id in Tag, which both the document list and the confirmation read back, so neither has a
 * period to work on before that read succeeds. Opening a document passes along a callback that
 * refills the list, so a later activation need not read the closing again. A failed read or a
 * missing closing ends the screen by itself, while a confirmation that does not go through leaves
 * it open.
 */
#include "register/frmMov_CajasCerrarConfirma.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "register/ListaRespaldos.h"
#include "register/frmMov_CajasRespaldos.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString YaValidado = QStringLiteral("El cierre ya fue validado");
const QString SinRespuestaConfirmacion =
    QStringLiteral("El servidor no devolvió el resultado de la confirmación del cierre.");

const QString PreguntaConfirmar = QStringLiteral("Se procede a confirmar el cierrea, este proceso\n\r"
                                                 "no tiene ni anulacion ni reversion, revise\n\r"
                                                 "muy bien su informacion antes de proceder.\n\r");

} // namespace

frmMov_CajasCerrarConfirma::frmMov_CajasCerrarConfirma()
    : Pantalla(QStringLiteral("frmMov_CajasCerrarConfirma"))
{
    Caption(QStringLiteral("Confirmacion de Cierres"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    // Copied after setFont, so the bold labels keep the screen's Tahoma 9 and differ only in
    // weight.
    QFont negrita = font();
    negrita.setBold(true);
    Label1 = new Etiqueta(QStringLiteral("Label1"), this, QStringLiteral("Caja:"));
    idCaja = new Etiqueta(QStringLiteral("idCaja"), this);
    Label2 = new Etiqueta(QStringLiteral("Label2"), this, QStringLiteral("Cierre del dia:"));
    Fecha = new Etiqueta(QStringLiteral("Fecha"), this);
    for (Etiqueta* e : {idCaja, Fecha})
        e->setFont(negrita);
    Label3 = new Etiqueta(
        QStringLiteral("Label3"), this,
        QStringLiteral("Seleccione la transaccion a confirmar y presione doble click o Enter para "
                       "ingresar respaldos."));
    vsRespaldos = new Rejilla(QStringLiteral("vsRespaldos"), this);
    respaldos_ = new ListaRespaldos(vsRespaldos, this);

    Picture1 = Nombrado(new QFrame(this), "Picture1");
    Picture1->setFrameShape(QFrame::StyledPanel);
    btActualizar = Nombrado(new QPushButton(QStringLiteral("Confirmar"), Picture1), "btActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), Picture1), "btRegresar");
    auto* botones = new QHBoxLayout(Picture1);
    botones->addStretch(1);
    botones->addWidget(btActualizar);
    botones->addWidget(btRegresar);

    auto* datos = new QGridLayout;
    datos->addWidget(Label1, 0, 0);
    datos->addWidget(idCaja, 0, 1);
    datos->addWidget(Label2, 1, 0);
    datos->addWidget(Fecha, 1, 1);
    datos->setColumnStretch(1, 1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(datos);
    todo->addWidget(Label3);
    todo->addWidget(vsRespaldos, 1);
    todo->addWidget(Picture1);
    resize(900, 420);

    connect(vsRespaldos, &Rejilla::dobleClic, this, [this] { AbrirRespaldo(); });
    connect(btActualizar, &QPushButton::clicked, this, [this] { Confirmar(); });
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmMov_CajasCerrarConfirma::Load()
{
    // Rearms the single read, so a screen loaded again asks the server afresh instead of keeping
    // the earlier closing.
    primeraActivacion_ = true;
}

void frmMov_CajasCerrarConfirma::Activate()
{
    if (!primeraActivacion_)
        return;
    // Lowered before the read: an activation that arrives while CargarCierre is still running, for
    // instance around its error message, returns at once instead of starting a second read.
    primeraActivacion_ = false;
    CargarCierre();
}

void frmMov_CajasCerrarConfirma::CargarCierre()
{
    auto rs = Consultar(Comando::Procedimiento(QStringLiteral("qorGetCajas19"))
                            .Param(QStringLiteral("@Opcion"), QStringLiteral("21")));
    if (!rs) {
        // Nothing to confirm without the closing: the failure has been shown.
        QTimer::singleShot(0, this, [this] { Cerrar(); });
        return;
    }
    // No row at all is no closing awaiting confirmation, as a Null or 0 id is.
    const long long id =
        rs->Fin() ? 0 : ValorNumerico(NoNulo((*rs)["IdAperturaCierre"], Valor(0LL))).parteEntera();
    if (id == 0) {
        MensajeError(YaValidado);
        // Closed once this activation has returned (a screen does not unload inside its own show).
        QTimer::singleShot(0, this, [this] { Cerrar(); });
        return;
    }
    // The id is kept as decimal text, so 57 becomes "57" and is turned back into a number by
    // getRespaldos and Confirmar. It must be set before getRespaldos runs below, or the list would
    // be filled for whatever Tag held before.
    Tag = QString::number(id);
    idCaja->Caption(NoNulo((*rs)["Descripcion"], Valor(QString())).aTexto());
    const Valor fecha = (*rs)["Fecha"];
    // A Null date leaves the label blank and is never converted.
    Fecha->Caption(fecha.esNulo() ? QString() : FechaLarga(fecha.aFechaHora()));
    getRespaldos();
}

void frmMov_CajasCerrarConfirma::getRespaldos()
{
    respaldos_->LlenarDelPeriodo(ValorNumerico(Tag).parteEntera());
}

void frmMov_CajasCerrarConfirma::AbrirRespaldo()
{
    // An empty id means there is no document to open, so a double-click or Enter then does
    // nothing.
    const QString id = respaldos_->IdTablaActual();
    if (id.isEmpty())
        return;
    // The namespace must be spelled out: inside the class the plain name finds this method, which
    // takes no arguments and hides the free function. The callback captures this screen, so it may
    // only run while the screen exists.
    tramonta::AbrirRespaldo(
        this, QStringLiteral("2"), id, [this] { getRespaldos(); }, respaldos_->TasaActual());
}

void frmMov_CajasCerrarConfirma::KeyPress(Tecla& tecla)
{
    if (tecla.control == vsRespaldos && tecla.caracter == QChar(13)) {
        // The key is passed by reference, so clearing the character tells the caller that Enter
        // was used up here; other keys, and Enter on another control, pass through unchanged.
        tecla.caracter = QChar(0);
        AbrirRespaldo();
    }
}

void frmMov_CajasCerrarConfirma::Confirmar()
{
    if (!Dialogos::PreguntarSiNo(PreguntaConfirmar, QStringLiteral("Cerrar?")))
        return;
    // On a false result the screen stays open with Tag untouched, so the confirmation can be tried
    // again; only a successful one goes on to close it.
    if (!EjecutarYComprobar(Comando::Procedimiento(QStringLiteral("qorSetCajas19"))
                                .Param(QStringLiteral("@Opcion"), QStringLiteral("15"))
                                .Param(QStringLiteral("@IdUsuario"), Sesion.IdUsuario)
                                .Param(QStringLiteral("@IdAperturaCierre"), Tag.toLongLong()),
                            SinRespuestaConfirmacion))
        return;
    Cerrar();
}

void frmMov_CajasCerrarConfirma::Unload()
{
    VolverAlMenu();
}

} // namespace tramonta
