/*
 * Fills drop-downs with items written as shown text, semicolon and code in one string, and shows
 * the base currency in a drop-down. LlenarCombo clears through PrepararCombo before it adds
 * anything. The functions that need the server open their own Operacion and return at once when it
 * is not open.
 */
#include "shell/Combos.h"

#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "shell/MonedaBase.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

void PrepararCombo(ComboCodigo* combo)
{
    // The drop-down is a plain pick list already (no free text, the code column never shown); what
    // is left to do is to empty it.
    combo->Limpiar();
}

void LlenarCombo(ComboCodigo* combo, const QString& columnaDescripcion, const QString& columnaClave,
                 const Comando& consulta, bool primeraFila, const QString& tipoClave,
                 const QString& descripcionPrimera)
{
    PrepararCombo(combo);
    // Added before the connection is tried, so this item is in the list even when the operation
    // does not open.
    if (primeraFila)
        combo->AgregarItemSeparado(descripcionPrimera + QLatin1Char(';') +
                                   (tipoClave == QLatin1String("N") ? QStringLiteral("0") : QString()));
    Operacion op;
    if (!op.Abierta())
        return;
    Recordset rs = op.Ejecutar(consulta);
    for (; !rs.Fin(); rs.Siguiente())
        combo->AgregarItemSeparado(TextoMostrado(rs[columnaDescripcion]) + QLatin1Char(';') +
                                   TextoMostrado(rs[columnaClave]));
    rs.Cerrar();
}

void CargarMonedaBase(ComboCodigo* combo)
{
    Operacion op;
    if (!op.Abierta())
        return;
    const std::optional<MonedaBase> base = LeerMonedaBase(op);
    if (!base) {
        op.MostrarError(QStringLiteral("No hay una moneda base definida en el sistema"));
        return;
    }
    // Reached only once a base currency was read, so text and Tag change together.
    combo->FijarTexto(base->descripcion);
    combo->Tag = base->codigo;
}

} // namespace tramonta
