// What the code lookup records when a pick links a record to another module's document (purchase
// orders, tariff items, formulas, sellers, warehouses...): those modules live outside this program,
// so every such call is kept in one table as it arrived, and the procedures whose answer the lookup
// reads refuse a call that names no document.
#include <QDateTime>

#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

const char* const kEsquemaElecciones = R"(
CREATE TABLE EleccionesConsulta (
    IdEleccion INTEGER PRIMARY KEY AUTOINCREMENT,
    Procedimiento TEXT NOT NULL,
    Opcion TEXT NOT NULL,
    Parametros TEXT NOT NULL,
    IdUsuario TEXT NOT NULL DEFAULT '',
    Fecha DATETIME NOT NULL);
)";

// The call as it arrived: each parameter with its type and value, in order.
QString describirParametros(const ContextoProcedimiento& c)
{
    using namespace ayudas_suite;
    QStringList partes;
    for (const Parametro& p : c.comando().parametros())
        partes << p.nombre + QLatin1Char('=') + p.valor.describir();
    return partes.join(QLatin1Char(' '));
}

void anotar(ContextoProcedimiento& c)
{
    QString usuario = c.Texto(QStringLiteral("@IdUsuario"));
    c.Ejecutar(
        QStringLiteral("INSERT INTO EleccionesConsulta (Procedimiento, Opcion, Parametros, IdUsuario, Fecha) "
                       "VALUES (@Procedimiento, @Opcion, @Parametros, @IdUsuario, @Fecha)"),
        {{QStringLiteral("@Procedimiento"), Valor(c.comando().texto())},
         {QStringLiteral("@Opcion"), Valor(OpcionDeLlamada(c))},
         {QStringLiteral("@Parametros"), Valor(describirParametros(c))},
         {QStringLiteral("@IdUsuario"), Valor(usuario)},
         {QStringLiteral("@Fecha"), Valor(QDateTime::currentDateTime())}});
}

// A call whose answer is not read: recorded, nothing answered.
ManejadorProcedimiento sinRespuesta()
{
    return [](ContextoProcedimiento& c) {
        anotar(c);
        return Recordset();
    };
}

// A call answered with Error: refused when the document (a whole number) or the picked text is
// missing, recorded otherwise.
struct Requisito {
    const char* parametro;
    bool numerico;
    const char* mensaje;
};
ManejadorProcedimiento conRespuesta(std::vector<Requisito> requisitos)
{
    using namespace ayudas_suite;
    return [requisitos](ContextoProcedimiento& c) {
        for (const Requisito& r : requisitos) {
            const QString nombre = QString::fromLatin1(r.parametro);
            const bool falta =
                r.numerico ? c.Numero(nombre).signo() <= 0 : c.Texto(nombre).trimmed().isEmpty();
            if (falta)
                return respuesta(QString::fromUtf8(r.mensaje));
        }
        anotar(c);
        return respuesta(QString());
    };
}

} // namespace

AreaSuite AreaEleccionesConsulta()
{
    AreaSuite a;
    a.nombre = QStringLiteral("elecciones de consulta");
    a.crear = [](sqlite3* db) { EjecutarScriptSqlite(db, QString::fromUtf8(kEsquemaElecciones)); };
    a.registrar = [] {
        const struct {
            const char* procedimiento;
            const char* opcion;
        } simples[] = {
            {"qorSetOrdenesCompra", "Z"},   {"qorSetAranceles", "03"},    {"qorSetProveedores", "07"},
            {"qorSetVendedores", "03"},     {"qorSetVendedores", "07"},   {"qorSetDespachosCD", "03"},
            {"qorSetWmsAlmacenes", "03"},   {"qorSetWmsAlmacenes", "08"}, {"qorSetWmsAlmacenes", "09"},
            {"qorSetClienteInterno", "03"},
        };
        for (const auto& s : simples)
            RegistrarOpcionProcedimiento(QString::fromLatin1(s.procedimiento), QString::fromLatin1(s.opcion),
                                         sinRespuesta());
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetProrrateos"), QStringLiteral("01"),
                                     conRespuesta({{"@IdProrrateo", true, "No se indicó el prorrateo."},
                                                   {"@IdDua", true, "No se indicó la DUA."}}));
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetFormulas"), QStringLiteral("09"),
                                     conRespuesta({{"@IdFormula", true, "No se indicó la fórmula."},
                                                   {"@IdArticulo", false, "No se indicó el artículo."}}));
        RegistrarOpcionProcedimiento(
            QStringLiteral("qorSetVentasDV"), QStringLiteral("03"),
            conRespuesta({{"@IdGrupoDescripcion", true, "No se indicó el grupo de descripciones."},
                          {"@IdCliente", false, "No se indicó el cliente."}}));
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetArticulosCuotas"), QStringLiteral("03"),
                                     conRespuesta({{"@IdCuota", true, "No se indicó la cuota."},
                                                   {"@IdArticulo", false, "No se indicó el artículo."}}));
    };
    return a;
}

} // namespace tramonta
