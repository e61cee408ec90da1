/*
 * Lets the logged-in user replace their password. Grabar compares the three boxes locally, sends
 * the change to the server through a stored procedure and closes the form only when the answer
 * accepts it. The shared Sesion.CambiarClave flag links saving and closing: while it is set, a new
 * password is still owed, and Unload ends the program instead of going back to the menu. Success
 * must therefore clear the flag before the form closes.
 */
#include "shell/frmSys_Password.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "db/Operacion.h"
#include "db/Sesion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Terminar.h"
#include "shell/FiltrosTeclado.h"
#include "shell/RegistroOpciones.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

// Builds one masked box. The parent given here owns it, so the form holds plain pointers and
// deletes nothing. All three boxes share the limit of 20 characters.
CajaTexto* cajaClave(const char* nombre, QWidget* padre)
{
    auto* c = new CajaTexto(QString::fromLatin1(nombre), padre);
    c->setEchoMode(QLineEdit::Password);
    c->setMaxLength(20);
    c->SeleccionarAlEnfocar(true);
    return c;
}

} // namespace

frmSys_Password::frmSys_Password() : Pantalla(QStringLiteral("frmSys_Password"))
{
    Caption(QStringLiteral("Cambiar Clave"));
    cAnterior = cajaClave("cAnterior", this);
    cActual = cajaClave("cActual", this);
    cActual2 = cajaClave("cActual2", this);
    // The login window lower-cases what is typed: a new password with capitals could never be
    // typed there again. The current password keeps its case (it may have come from the command line).
    cActual->FiltroTecla = FiltroMinusculas;
    cActual2->FiltroTecla = FiltroMinusculas;
    btActualizar = Nombrado(new QPushButton(QStringLiteral("Grabar"), this), "btActualizar");
    btRegresar = Nombrado(new QPushButton(QStringLiteral("Salir"), this), "btRegresar");

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("CLAVE ACTUAL:"), this), 0, 0);
    campos->addWidget(cAnterior, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("NUEVA CLAVE:"), this), 1, 0);
    campos->addWidget(cActual, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("VERIFICAR CLAVE:"), this), 2, 0);
    campos->addWidget(cActual2, 2, 1);
    campos->setColumnStretch(1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(btActualizar);
    botones->addWidget(btRegresar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addSpacing(8);
    todo->addLayout(botones);
    setMinimumWidth(360);
    setTabOrder(cAnterior, cActual);
    setTabOrder(cActual, cActual2);
    setTabOrder(cActual2, btActualizar);
    setTabOrder(btActualizar, btRegresar);

    MoverConEnterYEsc(true);
    connect(btActualizar, &QPushButton::clicked, this, &frmSys_Password::Grabar);
    connect(btRegresar, &QPushButton::clicked, this, [this] { Cerrar(); });
}

void frmSys_Password::Grabar()
{
    // Spaces at either end don't count in the comparisons: "abc " against a current "abc" is
    // refused as unchanged.
    const QString nueva = cActual->text().trimmed();
    if (nueva == cAnterior->text().trimmed()) {
        MensajeError(QStringLiteral("La clave no puede ser la misma que la actual"));
        return;
    }
    if (cActual2->text().trimmed() != nueva) {
        Dialogos::Mensaje(QStringLiteral("LA NUEVA CLAVE NO CONCUERDA"));
        return;
    }

    // The new password goes out trimmed, as it was compared, while the current one goes exactly as
    // typed. The server, not this form, decides whether the current password is right.
    auto rs = Consultar(Comando::Procedimiento(QStringLiteral("qorSetUsuarios"))
                            .Param(QStringLiteral("@IDUSUARIO"), Valor(Sesion.IdUsuario))
                            .Param(QStringLiteral("@CLAVE"), Valor(cAnterior->text()))
                            .Param(QStringLiteral("@NUEVA"), Valor(nueva))
                            .Param(QStringLiteral("@OPCION"), Valor(QStringLiteral("02"))));
    if (!rs)
        return;
    if (rs->Fin()) {
        MensajeError(QStringLiteral("El servidor no devolvió la respuesta del cambio de clave."));
        return;
    }
    // A Null is no acceptance.
    if (NoNulo((*rs)["ERROR"], 0LL) == 0) {
        // A zero in the ERROR column means refusal here, and any other number means success. The
        // form stays open so the user can try again.
        MensajeError(QStringLiteral("CLAVE ACTUAL INVALIDA"));
        return;
    }
    // Cleared before Cerrar because Unload reads it: still set, it would end the program right
    // after a successful change.
    Sesion.CambiarClave = false;
    Cerrar();
}

void frmSys_Password::Unload()
{
    // A demand of the server for a new password that has not been met ends the run.
    if (Sesion.CambiarClave) {
        Terminar(0);
        return;
    }
    VolverAlMenu();
}

} // namespace tramonta
