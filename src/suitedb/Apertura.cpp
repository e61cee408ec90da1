// The opening of a register's period: the denominations offered for the count, the id of the
// period an opening creates, the opening with its initial fund and its counted denominations.
//
// Each period is a row of CajasAperturaCierre from its opening to its closing and confirmation; the
// cash counted at the opening and at the closing are lines of CajasAperturaCierreConteo, told apart
// by Momento ('APERTURA', 'CIERRE'), each with the face value the denomination had when counted.
// Cajas.Estado follows the period, as the register selector reads it.
#include <QDateTime>
#include <map>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Opciones.h"
#include "suitedb/PeriodoCaja.h"

namespace tramonta
{

namespace
{

// The period tables. A demo database made before they existed gets them at its first call here.
const QString EsquemaApertura = QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS CajasAperturaCierre (
    IdAperturaCierre INTEGER PRIMARY KEY,
    IdCaja INTEGER NOT NULL,
    IdEquipo TEXT NOT NULL DEFAULT '',
    Estado TEXT NOT NULL DEFAULT 'ABIERTA',
    FondoInicial DECIMAL_TEXT(18,2) NOT NULL DEFAULT 0,
    IdUsuarioApertura TEXT,
    FechaApertura DATETIME,
    IdUsuarioCierre TEXT,
    FechaCierre DATETIME,
    Confirmada TEXT NOT NULL DEFAULT 'NO',
    IdUsuarioConfirma TEXT,
    FechaConfirma DATETIME);
CREATE INDEX IF NOT EXISTS CajasAperturaCierreCaja ON CajasAperturaCierre (IdCaja, Estado);

CREATE TABLE IF NOT EXISTS CajasAperturaCierreConteo (
    IdTabla INTEGER PRIMARY KEY AUTOINCREMENT,
    IdAperturaCierre INTEGER NOT NULL REFERENCES CajasAperturaCierre (IdAperturaCierre),
    Momento TEXT NOT NULL,
    IdDenominacion INTEGER NOT NULL,
    IdMoneda TEXT NOT NULL,
    Valor DECIMAL_TEXT(18,2) NOT NULL,
    Cantidad DECIMAL_TEXT(18,2) NOT NULL,
    Total DECIMAL_TEXT(18,2) NOT NULL);
CREATE INDEX IF NOT EXISTS CajasAperturaCierreConteoPeriodo ON CajasAperturaCierreConteo (IdAperturaCierre, Momento);
)");

void asegurarEsquemaApertura(const ContextoProcedimiento& ctx)
{
    EjecutarScriptSqlite(ctx.db(), EsquemaApertura);
}

void crearTablasApertura(sqlite3* db)
{
    EjecutarScriptSqlite(db, EsquemaApertura);
    EjecutarScriptSqlite(db, QStringLiteral(R"(
-- The demo's register 1 has been open since its first day, with a counted fund of Q 500.00.
INSERT INTO CajasAperturaCierre (IdAperturaCierre, IdCaja, IdEquipo, Estado, FondoInicial, IdUsuarioApertura,
                                 FechaApertura)
SELECT 1, IdCaja, IdEquipo, 'ABIERTA', 500, 'admin', FechaEstado FROM Cajas WHERE IdCaja = 1;
INSERT INTO CajasAperturaCierreConteo (IdAperturaCierre, Momento, IdDenominacion, IdMoneda, Valor, Cantidad, Total)
SELECT 1, 'APERTURA', IdTabla, IdMoneda, Valor, c.Cantidad, Valor * c.Cantidad
FROM MonedasDenominaciones
JOIN (SELECT 'BILLETE DE 100' AS Nombre, 4 AS Cantidad UNION ALL SELECT 'BILLETE DE 50', 2) c
  ON c.Nombre = Denominacion
WHERE IdMoneda = 'GTQ' AND EXISTS (SELECT 1 FROM CajasAperturaCierre WHERE IdAperturaCierre = 1)
ORDER BY CAST(Valor AS REAL) DESC;
)"));
}

// "09": the denominations of the currencies taken at the desk, base currency first; within each,
// notes before coins and the largest first. Beyond the suite's columns each also carries its currency
// and what one unit of it is worth in local currency (the rates of the period open on this
// workstation, else those in force now); the count does not need them, it finds both through the
// currency list, each currency's denominations and its rate.
Recordset denominaciones(ContextoProcedimiento& ctx)
{
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT d.IdTabla, d.Valor,
       d.IdMoneda || ' ' || CASE d.Tipo WHEN 'B' THEN 'BILLETE' ELSE 'MONEDA' END AS TipoD,
       d.Denominacion, UPPER(d.IdMoneda) AS IdMoneda
FROM MonedasDenominaciones d JOIN Monedas m ON m.IdMoneda = d.IdMoneda
WHERE m.AceptaCaja = 'S'
ORDER BY m.EsBase DESC, m.IdMoneda, CASE d.Tipo WHEN 'B' THEN 0 ELSE 1 END, CAST(d.Valor AS REAL) DESC, d.IdTabla)"));
    const long long periodo = PeriodoAbiertoDelEquipo(ctx);
    TasasDeCobro tasasEnCurso(ctx.db());
    std::map<QString, Decimal> tasas;
    std::vector<Recordset::Fila> filas;
    for (; !rs.Fin(); rs.Siguiente()) {
        const QString moneda = rs["IdMoneda"].aTexto();
        auto t = tasas.find(moneda);
        if (t == tasas.end())
            t = tasas
                    .emplace(moneda, periodo > 0
                                         ? TasaDeConteo(ctx.db(), periodo, moneda)
                                         : tasasEnCurso.enMomento(moneda, QDateTime::currentDateTime()))
                    .first;
        filas.push_back(
            {rs["IdTabla"], rs["Valor"], rs["TipoD"], rs["Denominacion"], rs["IdMoneda"], Valor(t->second)});
    }
    return Recordset({QStringLiteral("IdTabla"), QStringLiteral("Valor"), QStringLiteral("TipoD"),
                      QStringLiteral("Denominacion"), QStringLiteral("IdMoneda"), QStringLiteral("Tasa")},
                     std::move(filas));
}

// "45": the id the next opening takes. It is only read: "01" refuses an id already taken.
Recordset siguientePeriodo(ContextoProcedimiento& ctx)
{
    asegurarEsquemaApertura(ctx);
    return ctx.Consultar(QStringLiteral(
        "SELECT COALESCE(MAX(IdAperturaCierre), 0) + 1 AS IdAperturaCierre FROM CajasAperturaCierre"));
}

// "01": opens the period of a register with its initial fund.
Recordset abrir(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaApertura(ctx);
    const long long caja = ctx.Entero(QStringLiteral("@IDCAJA"));
    const long long periodo = ctx.Entero(QStringLiteral("@IdAperturaCierre"));
    const QString usuario = ctx.Texto(QStringLiteral("@idUSUARIO")).trimmed();
    const Decimal fondo = ctx.Numero(QStringLiteral("@Fondo"));
    const QString equipo = equipoQueLlama(ctx);

    Recordset rs = ctx.Consultar(
        QStringLiteral("SELECT Descripcion, Estado, Confirmada FROM Cajas WHERE IdCaja = @caja"),
        {p("@caja", caja)});
    if (rs.Fin())
        return respuesta(QStringLiteral("La caja %1 no existe.").arg(caja));
    const QString descripcion = rs["Descripcion"].aTexto();
    if (usuario.isEmpty())
        return respuesta(QStringLiteral("No se indicó el usuario que apertura la caja."));
    if (ctx.Consultar(
               QStringLiteral("SELECT 1 FROM CajasEquipos WHERE IdCaja = @caja AND IdEquipo = @equipo"),
               {p("@caja", caja), p("@equipo", equipo)})
            .Fin())
        return respuesta(QStringLiteral("El equipo %1 no está autorizado para operar la caja %2.")
                             .arg(equipo, descripcion));
    if (rs["Estado"].textoONada() == QLatin1String("ABIERTA"))
        return respuesta(QStringLiteral("La caja %1 ya se encuentra aperturada.").arg(descripcion));
    if (rs["Confirmada"].textoONada() != QLatin1String("SI"))
        return respuesta(
            QStringLiteral("El cierre anterior de la caja %1 no ha sido confirmado.").arg(descripcion));
    if (fondo < Decimal())
        return respuesta(QStringLiteral("El fondo inicial no puede ser negativo."));
    if (periodo <= 0 ||
        !ctx.Consultar(QStringLiteral("SELECT 1 FROM CajasAperturaCierre WHERE IdAperturaCierre = @id"),
                       {p("@id", periodo)})
             .Fin())
        return respuesta(QStringLiteral("La apertura %1 ya fue registrada o no es válida. Salga de la "
                                        "pantalla y vuelva a entrar.")
                             .arg(periodo));

    const QDateTime ahora = QDateTime::currentDateTime();
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO CajasAperturaCierre (IdAperturaCierre, IdCaja, IdEquipo, Estado, FondoInicial,
                                 IdUsuarioApertura, FechaApertura)
VALUES (@id, @caja, @equipo, 'ABIERTA', @fondo, @usuario, @fecha))"),
                 {p("@id", periodo), p("@caja", caja), p("@equipo", equipo), p("@fondo", fondo),
                  p("@usuario", usuario), p("@fecha", ahora)});
    ctx.Ejecutar(QStringLiteral("UPDATE Cajas SET Estado = 'ABIERTA', IdUsuarioEstado = @usuario, "
                                "FechaEstado = @fecha WHERE IdCaja = @caja"),
                 {p("@usuario", usuario), p("@fecha", ahora), p("@caja", caja)});
    return respuesta(QString());
}

// "02": one counted denomination of an open period's opening.
Recordset contar(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    asegurarEsquemaApertura(ctx);
    const long long periodo = ctx.Entero(QStringLiteral("@IdAperturaCierre"));
    const long long denominacion = ctx.Entero(QStringLiteral("@IdDenominacion"));
    const Decimal cantidad = ctx.Numero(QStringLiteral("@Cantidad"));

    Recordset abierta = ctx.Consultar(
        QStringLiteral(
            "SELECT 1 FROM CajasAperturaCierre WHERE IdAperturaCierre = @id AND Estado = 'ABIERTA'"),
        {p("@id", periodo)});
    if (abierta.Fin())
        return respuesta(QStringLiteral("La apertura %1 no existe o ya fue cerrada.").arg(periodo));
    Recordset den = ctx.Consultar(
        QStringLiteral("SELECT IdMoneda, Valor FROM MonedasDenominaciones WHERE IdTabla = @den"),
        {p("@den", denominacion)});
    if (den.Fin())
        return respuesta(QStringLiteral("La denominación %1 no existe.").arg(denominacion));
    if (cantidad <= Decimal())
        return respuesta(QStringLiteral("La cantidad debe ser mayor que cero."));
    const Decimal valor = den["Valor"].aDecimal();
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO CajasAperturaCierreConteo (IdAperturaCierre, Momento, IdDenominacion, IdMoneda, Valor,
                                       Cantidad, Total)
VALUES (@id, 'APERTURA', @den, @moneda, @valor, @cantidad, @total))"),
                 {p("@id", periodo), p("@den", denominacion), p("@moneda", den["IdMoneda"]),
                  p("@valor", valor), p("@cantidad", cantidad), p("@total", valor * cantidad)});
    return respuesta(QString());
}

} // namespace

AreaSuite AreaApertura()
{
    AreaSuite a;
    a.nombre = QStringLiteral("apertura de caja");
    a.crear = crearTablasApertura;
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetMonedas"), QStringLiteral("09"), denominaciones);
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetCajas"), QStringLiteral("45"), siguientePeriodo);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetCajas19"), QStringLiteral("01"), abrir);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetCajas19"), QStringLiteral("02"), contar);
    };
    return a;
}

} // namespace tramonta
