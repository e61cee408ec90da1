/*
 * Lets several callers add handlers to one stored procedure. The first option registered for a
 * procedure creates its table and installs a single dispatcher; later ones join the same table. On
 * a call the dispatcher reads the option, looks it up in upper case and runs the handler found, or
 * throws.
 */
#include "suitedb/Opciones.h"

#include <QHash>
#include <memory>

namespace tramonta
{

namespace
{

using TablaOpciones = QHash<QString, ManejadorProcedimiento>;

QHash<QString, std::shared_ptr<TablaOpciones>>& tablas()
{
    static QHash<QString, std::shared_ptr<TablaOpciones>> t;
    return t;
}

} // namespace

QString OpcionDeLlamada(const ContextoProcedimiento& ctx)
{
    if (ctx.comando().parametro(QStringLiteral("@Opcion")))
        return ctx.Texto(QStringLiteral("@Opcion"));
    return ctx.Texto(QStringLiteral("@Query"));
}

void RegistrarOpcionProcedimiento(const QString& procedimiento, const QString& opcion,
                                  ManejadorProcedimiento manejador)
{
    const QString clave = procedimiento.toLower();
    auto& tabla = tablas()[clave];
    if (!tabla) {
        tabla = std::make_shared<TablaOpciones>();
        // The dispatcher shares ownership of this table and does not copy it, so options
        // registered after the procedure itself are still found at call time.
        std::shared_ptr<TablaOpciones> opciones = tabla;
        RegistrarProcedimiento(procedimiento, [opciones, procedimiento](ContextoProcedimiento& ctx) {
            const QString op = OpcionDeLlamada(ctx);
            auto it = opciones->constFind(op.toUpper());
            if (it == opciones->constEnd())
                throw ErrorBaseDatos(QStringLiteral("El procedimiento '%1' no atiende la opción '%2'.")
                                         .arg(procedimiento, op));
            return it.value()(ctx);
        });
    }
    if (tabla->contains(opcion.toUpper()))
        throw ErrorBaseDatos(QStringLiteral("La opción '%1' del procedimiento '%2' ya está registrada.")
                                 .arg(opcion, procedimiento));
    tabla->insert(opcion.toUpper(), std::move(manejador));
}

} // namespace tramonta
