// Orders that sales has finished and sent to a cash register to be collected: the list waiting at a
// register and the release of an order without payments back to sales.
#include <QDateTime>

#include "db/sqlite/ConexionSqlite.h"
#include "suitedb/Areas.h"
#include "suitedb/Cobros.h"
#include "suitedb/Opciones.h"

namespace tramonta
{

namespace
{

const QStringList ColumnasPendientes = {
    QStringLiteral("ERR"),     QStringLiteral("SERIE"),    QStringLiteral("NUMERO"), QStringLiteral("FECHA"),
    QStringLiteral("TNOMBRE"), QStringLiteral("IDMONEDA"), QStringLiteral("VALOR")};

Recordset negarPendientes(const QString& texto)
{
    return Recordset(ColumnasPendientes,
                     {{Valor(texto), Valor(), Valor(), Valor::Nulo(Valor::Tipo::FechaHora), Valor(), Valor(),
                       Valor::Nulo(Valor::Tipo::Decimal)}});
}

// "07" of qorGetCajas: the orders waiting at an open register, oldest first.
Recordset pendientes(ContextoProcedimiento& ctx)
{
    const long long caja = ctx.Entero(QStringLiteral("@IDCAJA"));
    Recordset c = ctx.Consultar(QStringLiteral("SELECT Estado FROM Cajas WHERE IdCaja = @IdCaja"),
                                {{QStringLiteral("@IdCaja"), Valor(caja)}});
    if (c.Fin())
        return negarPendientes(
            QStringLiteral("La caja %1 no existe.").arg(ctx.Texto(QStringLiteral("@IDCAJA"))));
    if (c["Estado"].textoONada() != QLatin1String("ABIERTA"))
        return negarPendientes(QStringLiteral("La caja %1 no está abierta.").arg(caja));
    // The list reads its rows raw, as the refresh compares them with the last answer's.
    return ctx.Responder(QStringLiteral(R"(
SELECT '' AS ERR, Serie AS SERIE, Numero AS NUMERO, Fecha AS FECHA, Nombre AS TNOMBRE,
       IdMoneda AS IDMONEDA, Valor AS VALOR
FROM Pedidos
WHERE IdCaja = @IdCaja AND Estado = 'CAJA'
ORDER BY Fecha, Serie, Numero)"),
                         {{QStringLiteral("@IdCaja"), Valor(caja)}});
}

// "C" of qorSetPedidosPos: the order goes back to sales, which may change it again. An order with a
// payment stays at the desk, refused with an error (the call answers nothing): handed back, its
// payment would belong to no order the desk can finish.
Recordset liberar(ContextoProcedimiento& ctx)
{
    const QString serie = ctx.Texto(QStringLiteral("@SERIE")).trimmed();
    const long long numero = ctx.Entero(QStringLiteral("@NUMERO"));
    const Decimal cobrado = CobradoPedido(ctx, serie, numero);
    if (cobrado.signo() > 0) {
        const QString equipo = EquipoQueCobro(ctx, serie, numero);
        throw ErrorBaseDatos(
            QStringLiteral(
                "El pedido %1-%2 tiene pagos registrados por %3%4: no se libera mientras tenga pagos")
                .arg(serie)
                .arg(numero)
                .arg(cobrado.conEscala(2).qtexto(),
                     equipo.isEmpty() ? QString() : QStringLiteral(" en el equipo %1").arg(equipo)));
    }
    ctx.Ejecutar(QStringLiteral("UPDATE Pedidos SET Estado = 'VENTAS', FechaEstado = @Fecha "
                                "WHERE Serie = @Serie AND Numero = @Numero AND Estado = 'CAJA'"),
                 {{QStringLiteral("@Serie"), Valor(serie)},
                  {QStringLiteral("@Numero"), Valor(numero)},
                  {QStringLiteral("@Fecha"), Valor(QDateTime::currentDateTime())}});
    return Recordset();
}

// Three dozen orders of the demo customers, in quetzales and dollars, spread over both registers.
void pedidosDemo(sqlite3* db)
{
    struct Cliente {
        const char* id;
        const char* nombre;
    };
    const Cliente clientes[] = {{"C00001", "CONSUMIDOR FINAL"},
                                {"C00002", "FERRETERIA EL MARTILLO, S.A."},
                                {"C00003", "COMERCIAL LA ESPERANZA"},
                                {"C00004", "MARIA JOSE PEREZ LOPEZ"},
                                {"C00005", "ABARROTERIA SAN JUAN"}};
    const QDateTime inicio(QDate(2024, 7, 1), QTime(8, 5));
    for (int i = 1; i <= 36; ++i) {
        const bool express = i % 3 == 0;
        const Cliente& cliente = clientes[i % 5];
        const bool dolares = i % 4 == 0;
        const long long centavos = (i * 13757LL) % 250000 + 1550;
        EjecutarSqlite(
            db, QStringLiteral(R"(
INSERT INTO Pedidos (Serie, Numero, Fecha, IdCliente, Nombre, IdMoneda, Valor, IdCaja)
VALUES (@Serie, @Numero, @Fecha, @IdCliente, @Nombre, @IdMoneda, @Valor, @IdCaja))"),
            {{QStringLiteral("@Serie"), Valor(express ? QStringLiteral("PCB") : QStringLiteral("PCA"))},
             {QStringLiteral("@Numero"), Valor(1000LL + i)},
             {QStringLiteral("@Fecha"), Valor(inicio.addSecs(i * 11 * 60 + i * 7))},
             {QStringLiteral("@IdCliente"), Valor(QString::fromLatin1(cliente.id))},
             {QStringLiteral("@Nombre"), Valor(QString::fromLatin1(cliente.nombre))},
             {QStringLiteral("@IdMoneda"), Valor(dolares ? QStringLiteral("USD") : QStringLiteral("GTQ"))},
             {QStringLiteral("@Valor"), Valor(Decimal::desdeMantisa(centavos, 2))},
             {QStringLiteral("@IdCaja"), Valor(express ? 2LL : 1LL)}});
    }
}

} // namespace

AreaSuite AreaPedidos()
{
    AreaSuite a;
    a.nombre = QStringLiteral("pedidos");
    a.crear = [](sqlite3* db) {
        // Estado: 'CAJA' waiting at the register, 'VENTAS' released back to sales.
        EjecutarScriptSqlite(db, QStringLiteral(R"(
CREATE TABLE Pedidos (
    Serie TEXT NOT NULL,
    Numero INTEGER NOT NULL,
    Fecha DATETIME NOT NULL,
    IdCliente TEXT NOT NULL,
    Nombre TEXT NOT NULL,
    IdMoneda TEXT NOT NULL,
    Valor DECIMAL_TEXT(18,2) NOT NULL,
    IdCaja INTEGER NOT NULL,
    Estado TEXT NOT NULL DEFAULT 'CAJA',
    FechaEstado DATETIME,
    PRIMARY KEY (Serie, Numero));
CREATE INDEX PedidosPorCaja ON Pedidos (IdCaja, Estado, Fecha, Serie, Numero);
)"));
        pedidosDemo(db);
    };
    a.registrar = [] {
        RegistrarOpcionProcedimiento(QStringLiteral("qorGetCajas"), QStringLiteral("07"), pendientes);
        RegistrarOpcionProcedimiento(QStringLiteral("qorSetPedidosPos"), QStringLiteral("C"), liberar);
    };
    return a;
}

} // namespace tramonta
