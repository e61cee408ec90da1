// What a cut reads of the period of this workstation's register: its invoices with the amounts the
// cut totals (value before tax, tax, total and the perception of tax-credit invoices) and whether
// each is active or annulled, and its collections summed by currency and payment type; and the
// deletion of one of the period's backing documents.
//
// Invoices carry Estado ("I" active, "A" annulled) and Otros (the perception charged on top of the
// total), added here to the invoice table. The demo's open period of register 1 holds, besides the
// invoices of the other areas, a few of its own with their payments: cash in both currencies, card
// and cheque, an annulled invoice and a tax-credit invoice with perception.
#include <QDateTime>
#include <map>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"
#include "suitedb/Respaldos.h"

namespace tramonta
{

using namespace ayudas_suite;

namespace
{

// Estado and Otros of the invoices; a demo database made before this area gets them at its first call.
void asegurarColumnas(sqlite3* db)
{
    Recordset rs = ConsultarSqlite(db, QStringLiteral("SELECT name FROM pragma_table_info('Facturas')"));
    bool estado = false, otros = false;
    for (; !rs.Fin(); rs.Siguiente()) {
        estado = estado || rs["name"].aTexto().compare(QLatin1String("Estado"), Qt::CaseInsensitive) == 0;
        otros = otros || rs["name"].aTexto().compare(QLatin1String("Otros"), Qt::CaseInsensitive) == 0;
    }
    if (!estado)
        EjecutarScriptSqlite(db, QStringLiteral("ALTER TABLE Facturas ADD COLUMN Estado TEXT DEFAULT 'I'"));
    if (!otros)
        EjecutarScriptSqlite(
            db, QStringLiteral("ALTER TABLE Facturas ADD COLUMN Otros DECIMAL_TEXT(18,2) DEFAULT 0"));
}

struct Periodo {
    long long caja = 0;
    QDateTime apertura; // invalid: the register is not open
};

// The open period of this workstation's register (its first one, as the register selector reads it).
Periodo periodoAbierto(const ContextoProcedimiento& ctx)
{
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT a.IdCaja, a.FechaApertura
FROM CajasAperturaCierre a
WHERE a.Estado = 'ABIERTA'
  AND a.IdCaja = (SELECT IdCaja FROM Cajas WHERE IdEquipo = @Equipo COLLATE NOCASE ORDER BY IdCaja LIMIT 1)
ORDER BY a.IdAperturaCierre DESC LIMIT 1)"),
                                 {p("@Equipo", equipoQueLlama())});
    if (rs.Fin() || rs["FechaApertura"].esNulo())
        return {};
    return {rs["IdCaja"].aEntero(), rs["FechaApertura"].aFechaHora()};
}

// "07": the invoices of the period, in the order they were made.
Recordset ventas(ContextoProcedimiento& ctx)
{
    asegurarColumnas(ctx.db());
    const QStringList columnas{QStringLiteral("Serie"), QStringLiteral("Numero"),  QStringLiteral("Fecha"),
                               QStringLiteral("tNit"),  QStringLiteral("tNombre"), QStringLiteral("Valor"),
                               QStringLiteral("Iva"),   QStringLiteral("Total"),   QStringLiteral("Otros"),
                               QStringLiteral("Estado")};
    const Periodo periodo = periodoAbierto(ctx);
    std::vector<Recordset::Fila> filas;
    if (!periodo.apertura.isValid())
        return Recordset(columnas, std::move(filas));
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT f.Serie, f.Numero, f.Fecha, COALESCE(c.Nit, 'CF') AS tNit, COALESCE(c.Nombre, f.Nombre) AS tNombre,
       f.Valor, f.Impuesto, f.Otros, f.Estado
FROM Facturas f LEFT JOIN Clientes c ON c.IdCliente = f.IdCliente
WHERE f.IdCaja = @caja
ORDER BY f.Fecha, f.Serie, f.Numero)"),
                                 {p("@caja", periodo.caja)});
    for (; !rs.Fin(); rs.Siguiente()) {
        if (rs["Fecha"].esNulo() || rs["Fecha"].aFechaHora() < periodo.apertura)
            continue;
        const Decimal total = decimal(rs["Valor"]);
        const Decimal tasaIva = decimal(rs["Impuesto"]);
        // The value before tax, from the total that includes it.
        const Decimal valor = total.dividido(Decimal(1) + tasaIva.dividido(Decimal(100), 6), 2);
        filas.push_back({rs["Serie"], rs["Numero"], rs["Fecha"], rs["tNit"], rs["tNombre"], Valor(valor),
                         Valor(total - valor), Valor(total), Valor(decimal(rs["Otros"])), rs["Estado"]});
    }
    return Recordset(columnas, std::move(filas));
}

QString tipoDePago(const QString& forma)
{
    if (forma == QLatin1String("E"))
        return QStringLiteral("EFECTIVO");
    if (forma == QLatin1String("T"))
        return QStringLiteral("TARJETA");
    if (forma == QLatin1String("C") || forma == QLatin1String("Q"))
        return QStringLiteral("CHEQUE");
    return forma;
}

// "08": the payments of the period's active invoices by currency and payment type: the amount in
// the currency received and its worth in the base currency, change taken off.
Recordset cobros(ContextoProcedimiento& ctx)
{
    asegurarColumnas(ctx.db());
    const Periodo periodo = periodoAbierto(ctx);
    struct Suma {
        Decimal valor, total;
    };
    std::map<std::pair<QString, QString>, Suma> sumas;
    std::vector<std::pair<QString, QString>> orden;
    if (periodo.apertura.isValid()) {
        Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT p.IdMoneda, p.Forma, p.Tasa, p.Pago, p.Cambio, f.Fecha
FROM CobrosPagos p
JOIN Facturas f ON f.SeriePedido = p.Serie AND f.NumeroPedido = p.Numero
WHERE f.IdCaja = @caja AND COALESCE(f.Estado, 'I') = 'I'
ORDER BY p.IdMoneda, p.Forma, p.IdTabla)"),
                                     {p("@caja", periodo.caja)});
        for (; !rs.Fin(); rs.Siguiente()) {
            if (rs["Fecha"].esNulo() || rs["Fecha"].aFechaHora() < periodo.apertura)
                continue;
            const std::pair<QString, QString> clave{rs["IdMoneda"].aTexto().toUpper(),
                                                    tipoDePago(rs["Forma"].aTexto())};
            if (!sumas.count(clave))
                orden.push_back(clave);
            // The payment is kept in the invoice's currency at the rate of the currency received.
            const Decimal enBase = decimal(rs["Pago"]) - decimal(rs["Cambio"]);
            const Decimal tasa = decimal(rs["Tasa"]);
            Suma& s = sumas[clave];
            s.total += enBase;
            s.valor += tasa.esCero() ? enBase : enBase.dividido(tasa, 2);
        }
    }
    std::vector<Recordset::Fila> filas;
    for (const auto& clave : orden) {
        const Suma& s = sumas[clave];
        filas.push_back({Valor(clave.first), Valor(clave.second), Valor(s.valor), Valor(s.total)});
    }
    return Recordset({QStringLiteral("IdMoneda"), QStringLiteral("Tipo"), QStringLiteral("Valor"),
                      QStringLiteral("Total")},
                     std::move(filas));
}

// qorSetCajas19 "08": a backing document of the open period is deleted; a deposit slip imported
// as that document can be imported again.
Recordset eliminarRespaldo(ContextoProcedimiento& ctx)
{
    CrearTablasRespaldos(ctx.db());
    const long long id = ctx.Entero(QStringLiteral("@IdTabla"));
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT r.IdTabla FROM CajasRespaldos r JOIN CajasAperturaCierre a ON a.IdAperturaCierre = r.IdAperturaCierre
WHERE r.IdTabla = @id AND a.Estado = 'ABIERTA')"),
                                 {p("@id", id)});
    if (rs.Fin())
        return respuesta(QStringLiteral("El respaldo %1 no es de un periodo abierto").arg(id));
    ctx.Ejecutar(QStringLiteral("DELETE FROM CajasRespaldos WHERE IdTabla = @id"), {p("@id", id)});
    Recordset boletas = ctx.Consultar(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'CajasBoletas'"));
    if (!boletas.Fin())
        ctx.Ejecutar(
            QStringLiteral("UPDATE CajasBoletas SET Estado = 'VALIDADA', IdRespaldo = NULL, Tasa = NULL, "
                           "FechaImporta = NULL WHERE IdRespaldo = @id"),
            {p("@id", id)});
    return respuesta(QString());
}

void crear(sqlite3* db)
{
    asegurarColumnas(db);
    if (ConsultarSqlite(db, QStringLiteral("SELECT 1 FROM CajasAperturaCierre WHERE IdAperturaCierre = 1 AND "
                                           "IdCaja = 1 AND Estado = 'ABIERTA'"))
            .Fin())
        return;
    EjecutarScriptSqlite(db, QStringLiteral(R"(
INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago, Estado, Otros) VALUES
    ('FCT', 101, 'F', strftime('%Y-%m-%d 08:41:10.000', 'now', 'localtime', '-1 days'), 'PCC', 7101, 1, 'cajero',
     'C00002', 'FERRETERIA EL MARTILLO, S.A.', 'GTQ', '1680.00', 12, 1, 'I', '0.00'),
    ('FCT', 102, 'F', strftime('%Y-%m-%d 09:05:33.000', 'now', 'localtime', '-1 days'), 'PCC', 7102, 1, 'cajero',
     'C00001', 'CONSUMIDOR FINAL', 'GTQ', '385.00', 12, 1, 'I', '0.00'),
    ('FCT', 103, 'F', strftime('%Y-%m-%d 10:12:47.000', 'now', 'localtime', '-1 days'), 'PCC', 7103, 1, 'cajero',
     'C00003', 'COMERCIAL LA ESPERANZA', 'GTQ', '2240.00', 12, 3, 'A', '0.00'),
    ('FCT', 104, 'F', strftime('%Y-%m-%d 11:30:02.000', 'now', 'localtime', '-1 days'), 'PCC', 7104, 1, 'cajero',
     'C00004', 'MARIA JOSE PEREZ LOPEZ', 'GTQ', '924.00', 12, 6, 'I', '0.00'),
    ('CCF', 21, 'C', strftime('%Y-%m-%d 14:18:25.000', 'now', 'localtime', '-1 days'), 'PCC', 7105, 1, 'cajero',
     'C00005', 'ABARROTERIA SAN JUAN', 'GTQ', '3360.00', 12, 1, 'I', '30.00');
INSERT INTO CobrosPagos (Serie, Numero, Forma, IdMoneda, Tasa, Saldo, Pago, Cambio, NumeroCaja, IdUsuario, Fecha) VALUES
    ('PCC', 7101, 'E', 'GTQ', '1', '1680.00', '1700.00', '20.00', '1', 'cajero',
     strftime('%Y-%m-%d 08:40:55.000', 'now', 'localtime', '-1 days')),
    ('PCC', 7102, 'E', 'USD', '7.70', '385.00', '385.00', '0', '1', 'cajero',
     strftime('%Y-%m-%d 09:05:20.000', 'now', 'localtime', '-1 days')),
    ('PCC', 7103, 'C', 'GTQ', '1', '2240.00', '2240.00', '0', '1', 'cajero',
     strftime('%Y-%m-%d 10:12:30.000', 'now', 'localtime', '-1 days')),
    ('PCC', 7104, 'T', 'GTQ', '1', '924.00', '924.00', '0', '1', 'cajero',
     strftime('%Y-%m-%d 11:29:48.000', 'now', 'localtime', '-1 days')),
    ('PCC', 7105, 'E', 'GTQ', '1', '3390.00', '3400.00', '10.00', '1', 'cajero',
     strftime('%Y-%m-%d 14:18:10.000', 'now', 'localtime', '-1 days'));
)"));
}

} // namespace

AreaSuite AreaCortes()
{
    AreaSuite a;
    a.nombre = QStringLiteral("cortes de caja");
    a.crear = crear;
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetCajas19"), QStringLiteral("07"), ventas);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetCajas19"), QStringLiteral("08"), cobros);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetCajas19"), QStringLiteral("08"), eliminarRespaldo);
    };
    return a;
}

} // namespace tramonta
