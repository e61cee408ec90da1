// Invoicing a collected order: the server's last check of the register, and the turning of a paid
// order into an invoice of the register's series (the invoice series or, for a tax-credit
// document, the tax-credit series), numbered within its series, with the order's lines.
#include <QDateTime>

#include "suitedb/Areas.h"
#include "suitedb/Ayudas.h"
#include "suitedb/Cobros.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

// "01" of qorValidaFacturaEGT: the register must be open and have an electronic invoice series.
Recordset validarFacturaElectronica(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const long long caja = ctx.Entero(QStringLiteral("@IdCaja"));
    Recordset rs = ctx.Consultar(QStringLiteral(R"(
SELECT c.Estado, c.SerieFactura, s.Formato FROM Cajas c
LEFT JOIN SeriesFacturas s ON s.Serie = c.SerieFactura
WHERE c.IdCaja = @c)"),
                                 {p("@c", caja)});
    if (rs.Fin())
        return respuesta(QStringLiteral("La caja %1 no existe").arg(caja));
    if (rs["Estado"].textoONada() != QLatin1String("ABIERTA"))
        return respuesta(QStringLiteral("La caja %1 no esta abierta").arg(caja));
    if (rs["Formato"].esNulo())
        return respuesta(QStringLiteral("La caja %1 no tiene una serie de factura valida").arg(caja));
    return respuesta({});
}

Recordset respuestaFactura(int error, const QString& texto, const QString& serie = {}, long long numero = 0)
{
    return Recordset({QStringLiteral("Error"), QStringLiteral("ErrDesc"), QStringLiteral("Serie"),
                      QStringLiteral("Numero")},
                     {{Valor(error), Valor(texto), error == 0 ? Valor(serie) : Valor::Nulo(),
                       error == 0 ? Valor(numero) : Valor::Nulo(Valor::Tipo::Entero)}});
}

// "K" of qorSetPedidos: the collected order becomes the next invoice of the register's series.
Recordset facturar(ContextoProcedimiento& ctx)
{
    using namespace ayudas_suite;
    const QString serie = ctx.Texto(QStringLiteral("@SERIE")).trimmed();
    const long long numero = ctx.Entero(QStringLiteral("@NUMERO"));
    const auto pedido = LeerPedidoEnCaja(ctx, serie, numero);
    if (!pedido)
        return respuestaFactura(1, QStringLiteral("El pedido %1-%2 no existe").arg(serie).arg(numero));
    if (pedido->estado != QLatin1String("CAJA"))
        return respuestaFactura(
            2, QStringLiteral("El pedido %1-%2 no esta pendiente de cobro").arg(serie).arg(numero));
    const Decimal saldo = pedido->valor - CobradoPedido(ctx, serie, numero);
    if (saldo.signo() > 0)
        return respuestaFactura(
            3, QStringLiteral("El pedido tiene un saldo pendiente de %1").arg(saldo.qtexto()));
    // The customer paid at one till: the invoice and its ticket come out there.
    if (const QString otro = CobradoEnOtroEquipo(ctx, *pedido); !otro.isEmpty())
        return respuestaFactura(9, otro);

    const QString textoCaja = ctx.Texto(QStringLiteral("@IdCaja")).trimmed();
    bool esNumero = false;
    const long long caja = textoCaja.toLongLong(&esNumero);
    Recordset rc = ctx.Consultar(
        QStringLiteral("SELECT Estado, SerieFactura, SerieCF FROM Cajas WHERE IdCaja = @c"), {p("@c", caja)});
    if (!esNumero || rc.Fin())
        return respuestaFactura(4, QStringLiteral("La caja '%1' no existe").arg(textoCaja));
    if (rc["Estado"].textoONada() != QLatin1String("ABIERTA"))
        return respuestaFactura(5, QStringLiteral("La caja %1 no esta abierta").arg(caja));
    // An order waits at one register: invoiced at another, it would be missing from its own cut.
    if (caja != pedido->idCaja)
        return respuestaFactura(
            8, QStringLiteral("El pedido %1-%2 es de la caja %3: no se factura en la caja %4")
                   .arg(serie)
                   .arg(numero)
                   .arg(pedido->idCaja)
                   .arg(caja));
    const QString documento = ctx.Texto(QStringLiteral("@DocFactura")).trimmed().toUpper();
    if (documento != QLatin1String("F") && documento != QLatin1String("C"))
        return respuestaFactura(6, QStringLiteral("El tipo de documento '%1' no es valido").arg(documento));
    const QString serieFactura =
        (documento == QLatin1String("C") ? rc["SerieCF"] : rc["SerieFactura"]).textoONada();
    if (serieFactura.isEmpty() ||
        ctx.Consultar(QStringLiteral("SELECT 1 FROM SeriesFacturas WHERE Serie = @s"),
                      {p("@s", serieFactura)})
            .Fin())
        return respuestaFactura(7,
                                documento == QLatin1String("C")
                                    ? QStringLiteral("La caja %1 no tiene serie de credito fiscal").arg(caja)
                                    : QStringLiteral("La caja %1 no tiene serie de facturas").arg(caja));

    const long long numeroFactura =
        ctx.Consultar(
               QStringLiteral("SELECT COALESCE(MAX(Numero), 0) + 1 AS n FROM Facturas WHERE Serie = @s"),
               {p("@s", serieFactura)})["n"]
            .aEntero();
    const QDateTime ahora = QDateTime::currentDateTime();
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO Facturas (Serie, Numero, Documento, Fecha, SeriePedido, NumeroPedido, IdCaja, IdUsuario, IdCliente,
                      Nombre, IdMoneda, Valor, Impuesto, IdTipoPago)
VALUES (@sf, @nf, @doc, @f, @s, @n, @c, @u, @cli, @nom, @m, @v, @imp, @tipo))"),
                 {p("@sf", serieFactura), p("@nf", numeroFactura), p("@doc", documento), p("@f", ahora),
                  p("@s", serie), p("@n", numero), p("@c", caja),
                  p("@u", ctx.Texto(QStringLiteral("@USUARIO"))), p("@cli", pedido->idCliente),
                  p("@nom", pedido->nombre), p("@m", pedido->idMoneda), p("@v", pedido->valor),
                  p("@imp", pedido->impuesto), p("@tipo", pedido->idTipoPago)});
    ctx.Ejecutar(QStringLiteral(R"(
INSERT INTO FacturasDetalle (Serie, Numero, Linea, Descripcion, Cantidad, Precio)
SELECT @sf, @nf, Linea, Descripcion, Cantidad, Precio FROM PedidosDetalle WHERE Serie = @s AND Numero = @n)"),
                 {p("@sf", serieFactura), p("@nf", numeroFactura), p("@s", serie), p("@n", numero)});
    ctx.Ejecutar(
        QStringLiteral("UPDATE Pedidos SET Estado = 'FACTURADO', FechaEstado = @f, SerieFactura = @sf, "
                       "NumeroFactura = @nf WHERE Serie = @s AND Numero = @n"),
        {p("@f", ahora), p("@sf", serieFactura), p("@nf", numeroFactura), p("@s", serie), p("@n", numero)});
    return respuestaFactura(0, {}, serieFactura, numeroFactura);
}

void crearTablasFacturas(sqlite3* db)
{
    // Series of the other print formats: a continuous dot-matrix form, a form that stays at the
    // collection screen, and the receipt ticket of the older electronic invoice. Both forms print
    // down to about 23 cm (format 11) and 24 cm (format 19), so each takes an 11-inch sheet.
    EjecutarScriptSqlite(db, QStringLiteral(R"(
INSERT OR IGNORE INTO SeriesFacturas (Serie, Descripcion, Formato, Largo) VALUES
    ('FCO', 'FACTURA FORMA CONTINUA', 11, 11),
    ('FMC', 'FACTURA MEDIA CARTA', 19, 11),
    ('FTK', 'FACTURA TICKET', 50, 11);

ALTER TABLE Pedidos ADD COLUMN SerieFactura TEXT;
ALTER TABLE Pedidos ADD COLUMN NumeroFactura INTEGER;

CREATE TABLE Facturas (
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL,
    Documento TEXT NOT NULL,
    Fecha DATETIME NOT NULL,
    SeriePedido TEXT NOT NULL, NumeroPedido INTEGER NOT NULL,
    IdCaja INTEGER NOT NULL, IdUsuario TEXT,
    IdCliente TEXT, Nombre TEXT, IdMoneda TEXT,
    Valor DECIMAL_TEXT(18,2) NOT NULL, Impuesto DECIMAL_TEXT(9,2), IdTipoPago INTEGER,
    PRIMARY KEY (Serie, Numero));
CREATE INDEX FacturasPorCaja ON Facturas (IdCaja, Fecha, Serie, Numero);
CREATE TABLE FacturasDetalle (
    Serie TEXT NOT NULL, Numero INTEGER NOT NULL, Linea INTEGER NOT NULL, Descripcion TEXT NOT NULL,
    Cantidad DECIMAL_TEXT(18,2) NOT NULL, Precio DECIMAL_TEXT(18,2) NOT NULL,
    PRIMARY KEY (Serie, Numero, Linea));
)"));
}

} // namespace

AreaSuite AreaFacturas()
{
    AreaSuite a;
    a.nombre = QStringLiteral("facturas");
    a.crear = crearTablasFacturas;
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorValidaFacturaEGT"), QStringLiteral("01"),
                                     validarFacturaElectronica);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetPedidos"), QStringLiteral("K"), facturar);
    };
    return a;
}

} // namespace tramonta
