/*
 * Gives the payment screens a ready-made amount label, an error box and a database call that
 * answers with a plain bool.
 */
#include "collections/AyudasCobro.h"

#include <QFont>

#include "db/Operacion.h"
#include "platform/dialogs/Dialogos.h"
#include "platform/forms/Etiqueta.h"
#include "shell/Presentacion.h"
#include "shell/Rutinas.h"

namespace tramonta
{

Etiqueta* EtiquetaMonto(const QString& nombre, QWidget* padre, int puntos, int ancho)
{
    auto* e = new Etiqueta(nombre, padre);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFont(QFont(QStringLiteral("Courier New"), puntos, QFont::Bold));
    e->setMinimumWidth(ancho);
    return e;
}

void InformarError(const QString& texto)
{
    Dialogos::Informar(texto, QStringLiteral("Error"));
}

// The caller's recordset is assigned only on success and keeps its former content after a failure;
// with a null pointer the answer is dropped.
bool ConsultarA(const Comando& comando, Recordset* respuesta)
{
    auto rs = Consultar(comando);
    if (rs && respuesta)
        *respuesta = std::move(*rs);
    return rs.has_value();
}

} // namespace tramonta
