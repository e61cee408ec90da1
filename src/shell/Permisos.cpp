/*
 * Puts yes-or-no questions to the server through Consultar and answers false whenever no usable
 * result comes back. ValidaEquipoCaja and ValidaCajas share errorVacio, where an empty text means
 * yes. TienePermiso reads a number instead, and ValidaCuenta only needs a row to exist.
 */
#include "shell/Permisos.h"

#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

const QString SinRespuesta = QStringLiteral("El servidor no devolvió el resultado de la validación.");

// The text column `Error` of the first row: empty = accepted. A missing row or a Null is no
// acceptance.
bool errorVacio(const Comando& comando)
{
    auto rs = Consultar(comando);
    // Without a result the answer is no, and no further message is added here.
    if (!rs)
        return false;
    // The order matters: the row is checked before the column, and the column before its value is
    // read.
    if (rs->Fin() || !rs->TieneColumna(QStringLiteral("Error")) || (*rs)["Error"].esNulo()) {
        MensajeError(SinRespuesta);
        return false;
    }
    QString error = (*rs)["Error"].aTexto();
    // The text is not trimmed, so even one made of blanks refuses.
    if (!error.isEmpty()) {
        MensajeError(error);
        return false;
    }
    return true;
}

} // namespace

bool TienePermiso(const QString& codigo, const QString& usuario, bool silencioso, const QString& especial)
{
    auto rs = Consultar(Comando::Procedimiento(QStringLiteral("qorPermisos"))
                            .Param(QStringLiteral("@USUARIO"), Valor(usuario))
                            .Param(QStringLiteral("@IDMENU"), Valor(codigo))
                            .Param(QStringLiteral("@Especial"), Valor(especial)));
    if (!rs)
        return false;
    // No row or a Null counts as 0: a right the server did not grant is refused.
    bool permitido = false;
    // The column's sense is the reverse of errorVacio's: here 1 grants the right and 0 refuses it.
    if (!rs->Fin() && rs->TieneColumna(QStringLiteral("ERROR")) && !(*rs)["ERROR"].esNulo())
        permitido = !ValorNumerico((*rs)["ERROR"]).esCero();
    // `silencioso` holds back only the message; the result is the same.
    if (!permitido && !silencioso)
        Dialogos::Informar(MensajeSinAcceso, QStringLiteral("ERROR"));
    return permitido;
}

bool ValidaEquipoCaja()
{
    return errorVacio(Comando::Procedimiento(QStringLiteral("qorGetCajas"))
                          .Param(QStringLiteral("@Opcion"), Valor(QStringLiteral("42")))
                          .Param(QStringLiteral("@IdEquipo"), Valor(NombreEquipo())));
}

bool ValidaCajas()
{
    return errorVacio(Comando::Procedimiento(QStringLiteral("qorGetCajas19"))
                          .Param(QStringLiteral("@Opcion"), Valor(QStringLiteral("03"))));
}

bool ValidaCuenta(const QString& cuenta, const QString& etiqueta)
{
    auto rs = Consultar(Comando::Procedimiento(QStringLiteral("qorGetContaCuentas"))
                            .Param(QStringLiteral("@Opcion"), Valor(QStringLiteral("07")))
                            .Param(QStringLiteral("@IdCuenta"), Valor(QuitarFormato(cuenta))));
    if (!rs)
        return false;
    // Only the presence of a row counts; its contents are not read.
    if (rs->Filas() > 0)
        return true;
    Dialogos::Informar(etiqueta + QStringLiteral(" Inválida"), QStringLiteral("Error"));
    return false;
}

} // namespace tramonta
