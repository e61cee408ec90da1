#include "shell/Combos.h"

#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

namespace
{

} // namespace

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

std::optional<QString> LeerMonedaBase(Operacion& op)
{
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                   .Param(QStringLiteral("@Opcion"), QStringLiteral("03")));
    if (rs.Fin())
        return std::nullopt;
    return rs["IdMoneda"].textoONada().trimmed();
}

void CargarMonedaBase(ComboCodigo* combo)
{
    Operacion op;
    if (!op.Abierta())
        return;
    Recordset rs = op.Ejecutar(Comando::Procedimiento(QStringLiteral("qorGetMonedas"))
                                   .Param(QStringLiteral("@Opcion"), QStringLiteral("03")));
    if (rs.Fin()) {
        op.MostrarError(QStringLiteral("No hay una moneda base definida en el sistema"));
        return;
    }
    const QString id = TextoMostrado(rs["IdMoneda"]);
    combo->FijarTexto(TextoMostrado(rs["Descripcion"]));
    combo->Tag = id;
}

} // namespace tramonta
